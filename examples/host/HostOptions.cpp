/*
 * Parses the command line as strict option and value pairs, writing into the caller's options
 * while it goes. On a false return the options may therefore be partly changed.
 */
#include "host/HostOptions.h"

#include <cwchar>

namespace {

bool Number(const std::wstring& text, double& value) {
  wchar_t* end = nullptr;
  value = std::wcstod(text.c_str(), &end);
  // The whole text has to be consumed: "12x" stops at the x and is refused.
  return !text.empty() && end && *end == L'\0';
}

// NAME,LAT,LON in decimal degrees.
bool Waypoint(const std::wstring& v, THostOptions& o) {
  const size_t first = v.find(L',');
  const size_t second = first == std::wstring::npos ? first : v.find(L',', first + 1);
  // Refuses an empty name and a missing second comma; "HOME,48.1,11.5" splits at 4 and 9.
  if (first == 0 || second == std::wstring::npos) return false;
  o.WaypointName = v.substr(0, first);
  return Number(v.substr(first + 1, second - first - 1), o.WaypointLatitude) &&
         Number(v.substr(second + 1), o.WaypointLongitude) && o.WaypointLatitude >= -90 &&
         o.WaypointLatitude <= 90 && o.WaypointLongitude >= -180 && o.WaypointLongitude <= 180;
}

}  // namespace

bool ParseHostOptions(const std::vector<std::wstring>& arguments, THostOptions& o) {
  for (size_t i = 0; i < arguments.size(); i += 2) {
    const std::wstring& a = arguments[i];
    if (i + 1 >= arguments.size()) return false;
    const std::wstring& value = arguments[i + 1];
    if (a == L"--port") {
      o.Port = value;
    } else if (a == L"--talkers") {
      o.Talkers = value;
    } else if (a == L"--seconds") {
      // Written as a negation so that NaN, which wcstod accepts, is refused along with zero and
      // negatives.
      if (!Number(value, o.Seconds) || !(o.Seconds > 0)) return false;
    } else if (a == L"--waypoint") {
      if (!Waypoint(value, o)) return false;
    } else if (a == L"--screenshot") {
      o.ScreenshotPath = value;
    } else if (a == L"--dump-labels") {
      o.LabelsPath = value;
    } else if (a == L"--about") {
      o.AboutPath = value;
    } else {
      return false;
    }
  }
  // The output files are written when the seconds end, so without a duration they are refused.
  return o.Seconds > 0 ||
         (o.ScreenshotPath.empty() && o.LabelsPath.empty() && o.AboutPath.empty());
}
