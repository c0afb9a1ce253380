#pragma once
// The sample host's command line.
#include <string>
#include <vector>

struct THostOptions {
  std::wstring Port = L"COM1";
  std::wstring Talkers;  // empty: the control's default
  double Seconds = 0;    // 0: until the window is closed
  std::wstring WaypointName;
  double WaypointLatitude = 0;
  double WaypointLongitude = 0;
  std::wstring ScreenshotPath;  // written when --seconds end
  std::wstring LabelsPath;      // likewise
  std::wstring AboutPath;       // the About box, opened when --seconds end, as a BMP
};

constexpr char HostUsage[] =
    "usage: TavGPSHost [--port COMn] [--talkers LIST] [--seconds N] [--waypoint NAME,LAT,LON]\n"
    "                  [--screenshot FILE.bmp] [--dump-labels FILE] [--about FILE.bmp]\n"
    "  --talkers    GP (the control's default), * for any, or a list such as GP,GN,GL\n"
    "  --seconds    close the window after N seconds\n"
    "  --screenshot the window as a BMP, and --dump-labels its texts, when --seconds end\n"
    "  --about      then opens the About box, adds its text to the labels, keeps its picture\n";

// False on an unknown option, a missing value or one out of range (--screenshot,
// --dump-labels and --about need --seconds).
bool ParseHostOptions(const std::vector<std::wstring>& arguments, THostOptions& options);
