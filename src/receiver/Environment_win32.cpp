/*
 * Answers the component's questions about time zone, locale and host folder through the Windows
 * API. Nothing is kept between calls, so a changed user setting shows at the next query. A failed
 * call is not reported but replaced by a fallback: a tzQueryFailed zone, a point, an empty text or
 * the current directory.
 */
#include <windows.h>

#include <string>

#include "receiver/Environment.h"
#include "receiver/WideText_win32.h"

namespace tavgps {

namespace {

class TWin32Environment : public IEnvironment {
 public:
  TTimeZoneInfo TimeZone() const override {
    TIME_ZONE_INFORMATION info{};
    TTimeZoneInfo zone;
    switch (GetTimeZoneInformation(&info)) {
      case TIME_ZONE_ID_STANDARD:
        zone.Regime = TTimeZoneInfo::tzStandard;
        break;
      case TIME_ZONE_ID_DAYLIGHT:
        zone.Regime = TTimeZoneInfo::tzDaylight;
        break;
      case TIME_ZONE_ID_UNKNOWN:  // the zone has no daylight-saving rules
        zone.Regime = TTimeZoneInfo::tzNoRules;
        break;
      default:
        return {};
    }
    // Windows also defines UTC as local time plus bias, in minutes, so the three values are copied
    // without a change of sign.
    zone.Bias = info.Bias;
    zone.StandardBias = info.StandardBias;
    zone.DaylightBias = info.DaylightBias;
    return zone;
  }

  char DecimalSeparator() const override {
    char buffer[8] = {};
    // The returned length counts the closing null, so 0 is a failure and 1 an empty separator.
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, buffer, sizeof buffer) < 2) return '.';
    return buffer[0];
  }

  std::string LocalDateText() const override {
    char buffer[128];
    const int length =
        GetDateFormatA(LOCALE_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, buffer, sizeof buffer);
    // The length includes the closing null, which must not end up in the string.
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : std::string();
  }

  std::string LocalTimeText() const override {
    char buffer[128];
    const int length = GetTimeFormatA(LOCALE_USER_DEFAULT, 0, nullptr, nullptr, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length - 1)) : std::string();
  }

  // The process's executable, not this module: the control lives in the host's process. Read
  // wide and given in UTF-8: the ANSI form of a folder named outside the code page is no path.
  std::string ExecutableDirectory() const override {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
      const DWORD length =
          GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
      if (length == 0) return ".\\";
      // A path that does not fit is cut and the buffer size returned, so only a smaller length
      // proves it whole; otherwise the buffer doubles from 260 until it has reached 32768.
      if (length < path.size()) {
        path.resize(length);
        break;
      }
      if (path.size() >= 32768) return ".\\";
      path.resize(path.size() * 2);
    }
    return Utf8FromWide(path.substr(0, path.find_last_of(L"\\/") + 1));
  }
};

}  // namespace

std::unique_ptr<IEnvironment> MakeSystemEnvironment() {
  return std::make_unique<TWin32Environment>();
}

}  // namespace tavgps
