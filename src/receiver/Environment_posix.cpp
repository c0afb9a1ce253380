#include <langinfo.h>
#include <locale.h>
#include <time.h>
#include <unistd.h>

#include <ctime>
#include <optional>
#include <string>

#include "base/PosixHandles.h"
#include "receiver/Environment.h"

namespace tavgps {

namespace {

// The user's locale for one category (the "C" locale when the user's cannot be made); the
// process locale is left alone.
TUniqueLocale UserLocale(int categoryMask) {
  TUniqueLocale locale(newlocale(categoryMask, "", static_cast<locale_t>(0)));
  if (!locale) locale.Reset(newlocale(categoryMask, "C", static_cast<locale_t>(0)));
  return locale;
}

std::string FormatLocalNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  const TUniqueLocale locale = UserLocale(LC_TIME_MASK);
  if (!locale || localtime_r(&now, &local) == nullptr) return {};
  char buffer[128];
  const std::size_t length = strftime_l(buffer, sizeof buffer, format, &local, locale.Get());
  return std::string(buffer, length);
}

class TPosixEnvironment : public IEnvironment {
 public:
  // The C library knows the zone's offsets only per instant, so the year around now is probed
  // for one standard and one daylight offset; a zone with no daylight instant has no rules.
  TTimeZoneInfo TimeZone() const override {
    tzset();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) return {};
    std::optional<long> standard;  // seconds east of UTC
    std::optional<long> daylight;
    (local.tm_isdst > 0 ? daylight : standard) = local.tm_gmtoff;
    constexpr std::time_t fortnight = 14 * 24 * 3600;
    for (int step = -13; step <= 13 && !(standard && daylight); ++step) {
      const std::time_t probe = now + step * fortnight;
      std::tm t{};
      if (localtime_r(&probe, &t) == nullptr) continue;
      auto& slot = t.tm_isdst > 0 ? daylight : standard;
      if (!slot) slot = t.tm_gmtoff;
    }
    TTimeZoneInfo zone;
    const long base = standard ? *standard : *daylight;
    zone.Bias = static_cast<std::int32_t>(-base / 60);
    if (!daylight) {
      zone.Regime = TTimeZoneInfo::tzNoRules;
      return zone;
    }
    zone.DaylightBias = static_cast<std::int32_t>(-(*daylight - base) / 60);
    zone.Regime = local.tm_isdst > 0 ? TTimeZoneInfo::tzDaylight : TTimeZoneInfo::tzStandard;
    return zone;
  }

  char DecimalSeparator() const override {
    const TUniqueLocale locale = UserLocale(LC_NUMERIC_MASK);
    if (!locale) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale.Get());
    // A separator of more than one byte has no 8-bit form.
    return radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
  }

  std::string LocalDateText() const override { return FormatLocalNow("%x"); }
  std::string LocalTimeText() const override { return FormatLocalNow("%X"); }

  std::string ExecutableDirectory() const override {
    std::string path(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= path.size()) return "./";
    path.resize(static_cast<std::size_t>(length));
    return path.substr(0, path.rfind('/') + 1);
  }
};

}  // namespace

std::unique_ptr<IEnvironment> MakeSystemEnvironment() {
  return std::make_unique<TPosixEnvironment>();
}

}  // namespace tavgps
