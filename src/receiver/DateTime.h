#pragma once
// Date-time values as the component hands them out: days since 1899-12-30 (day 0) plus the time
// of day as a fraction.
#include <cstdint>
#include <optional>

#include "receiver/Environment.h"

namespace tavgps {

struct TDateTimeParts {
  std::int32_t Year = 0, Month = 0, Day = 0;
  std::int32_t Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

// Nothing when a part is out of range (years 1..9999, Gregorian month lengths, 24 h, 60 min,
// 60 s, 1000 ms).
std::optional<double> EncodeDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                                     std::uint16_t hour, std::uint16_t minute,
                                     std::uint16_t second, std::uint16_t millisecond);

// The parts of a value EncodeDateTime can give, to the nearest millisecond; nothing outside
// years 1..9999.
std::optional<TDateTimeParts> DecodeDateTime(double value);

// utc shifted into local time by the zone's bias for the regime in force; 0 when the zone
// query failed. A zone without daylight-saving rules uses its standard bias.
double LocalFromUTC(double utc, const TTimeZoneInfo& zone);

}  // namespace tavgps
