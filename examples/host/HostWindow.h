#pragma once
// The sample host's window: the port's status on top, the labelled fix and the navigation on
// the left, the sky view and its legend on the right, and a row with the About button, the
// waypoint upload and the control itself, sited in the window through the system's ATL host.
// Laid out from the system's message font.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TavGPSReceiverAXControl_TLB.h"
#include "host/ConnectionStatus.h"
#include "host/FixLabels.h"
#include "host/Owners.h"
#include "host/Readings.h"

class THostWindow {
 public:
  THostWindow();
  ~THostWindow();
  THostWindow(const THostWindow&) = delete;
  THostWindow& operator=(const THostWindow&) = delete;

  // The window, and the control created by its ProgID inside it; false with the reason.
  bool Create(const wchar_t* progId, std::wstring& failure);
  HWND Handle() const { return Hwnd_.Get(); }
  // The sited control; it stays usable after the window has gone, until the host drops it.
  ITavGPSReceiverAX2* Gps() const { return Gps_.Get(); }
  TConnectionStatus& Status() { return Status_; }
  // After each event: the status, the fix and the sky are read again.
  void OnEvent(DISPID id);
  // Uploads the current position as waypoint name and prints the outcome.
  void UploadWaypoint(const std::wstring& name, double latitude, double longitude);
  // What the About box says: the host, the control's ProgID and version.
  std::wstring AboutText() const;
  // Opens the About box as the button does and, once it is up, keeps its picture in path and
  // closes it (answering No); gives its text, lines joined by "|". For tests and the record.
  std::wstring CaptureAbout(const std::wstring& path);
  // Everything the window shows as text, one "Name: value" line each, and where its areas are.
  std::vector<std::wstring> LabelLines() const;
  void Repaint();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool SiteControl(const wchar_t* progId, std::wstring& failure);
  void Refresh(std::uint64_t now);
  void Measure();
  void Place();
  void Paint(HDC dc);
  void Command(int id);
  void OnAboutTimer();

  TUniqueWindow Hwnd_;
  TComPtr<ITavGPSReceiverAX2> Gps_;
  std::wstring ProgId_;
  TUniqueGdiObject Font_;
  TUniqueGdiObject BoldFont_;
  TConnectionStatus Status_;
  TReadings Readings_;
  std::uint64_t LastFixAt_ = 0;
  bool AnyFix_ = false;
  // Layout, in client pixels.
  int LineHeight_ = 16, NameWidth_ = 80, Margin_ = 12;
  RECT StatusArea_ = {}, LabelArea_ = {}, NameArea_ = {}, SkyArea_ = {}, LegendArea_ = {};
  RECT ControlArea_ = {};
  std::vector<RECT> SkyLabels_;  // where the last paint wrote the satellites' names
  std::wstring AboutCapturePath_, AboutShown_;
  int AboutTries_ = 0;
  // Children: they go with the window.
  HWND AboutButton_ = nullptr, WaypointButton_ = nullptr, ControlSite_ = nullptr;
};
