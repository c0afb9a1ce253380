#pragma once
// What the component asks of the platform outside the serial port: the time zone, the locale's
// decimal separator, the local date and time texts for the log, and where the host runs from.
#include <cstdint>
#include <memory>
#include <string>

namespace tavgps {

struct TTimeZoneInfo {
  enum TRegime : std::uint8_t {
    tzQueryFailed,  // the platform could not tell
    tzNoRules,      // the zone has no daylight-saving rules (UTC, Japan, India...)
    tzStandard,
    tzDaylight,
  };
  TRegime Regime = tzQueryFailed;
  std::int32_t Bias = 0;  // minutes; UTC = local time + Bias
  std::int32_t StandardBias = 0;
  std::int32_t DaylightBias = 0;
};

class IEnvironment {
 public:
  virtual ~IEnvironment() = default;
  // The zone information and the regime in force at the moment of the call.
  virtual TTimeZoneInfo TimeZone() const = 0;
  virtual char DecimalSeparator() const = 0;
  // The current local date in the user's short date format, and time in the long time format.
  virtual std::string LocalDateText() const = 0;
  virtual std::string LocalTimeText() const = 0;
  // The directory of the host executable, ending in its path separator: in UTF-8 on Windows,
  // in the file system's own bytes elsewhere.
  virtual std::string ExecutableDirectory() const = 0;
};

// The platform's own answers; one implementation per backend.
std::unique_ptr<IEnvironment> MakeSystemEnvironment();

}  // namespace tavgps
