/*
 * Turns calendar parts into a day-count number and back, and shifts such a number from UTC to
 * local time. Both directions pass through whole days from 1970-01-01, with the time of day kept
 * apart as integer milliseconds. The calendar helpers check nothing, so the range tests in
 * EncodeDateTime and DecodeDateTime must come first.
 */
#include "receiver/DateTime.h"

#include <cmath>

namespace tavgps {

namespace {

constexpr std::int64_t MsPerDay = 86400000;
// Days from 1970-01-01 back to day 0, 1899-12-30.
constexpr std::int64_t UnixEpochDay = 25569;

bool IsLeapYear(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// month indexes the table, so it must already be 1..12; EncodeDateTime tests it earlier in the
// same || chain.
std::int32_t DaysInMonth(std::int64_t year, std::int32_t month) {
  static constexpr std::int32_t lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : lengths[month - 1];
}

// Proleptic Gregorian day count from 1970-01-01 (H. Hinnant's algorithm).
std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
  // Years run from March here, so January and February belong to the year before and a leap day
  // comes last, where it shifts no later month.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, TDateTimeParts& parts) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Taking out the leap days first keeps the year in 0..399: the last day of an era, 146096, gives
  // (146096 - 100 + 4 - 1) / 365 = 399.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  parts.Year = static_cast<std::int32_t>(yoe + era * 400 + (month <= 2));
  parts.Month = static_cast<std::int32_t>(month);
  parts.Day = static_cast<std::int32_t>(doy - (153 * mp + 2) / 5 + 1);
}

}  // namespace

std::optional<double> EncodeDateTime(std::uint16_t year, std::uint16_t month, std::uint16_t day,
                                     std::uint16_t hour, std::uint16_t minute,
                                     std::uint16_t second, std::uint16_t millisecond) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month) || hour > 23 || minute > 59 || second > 59 ||
      millisecond > 999) {
    return std::nullopt;
  }
  const std::int64_t days = DaysFromCivil(year, month, day) + UnixEpochDay;
  const std::int64_t ms =
      hour * std::int64_t{3600000} + minute * std::int64_t{60000} + second * 1000 + millisecond;
  const double time = static_cast<double>(ms) / static_cast<double>(MsPerDay);
  // The fraction counts forward before day 0 too: 1899-12-29 06:00 is -1 + 0.25 = -0.75, which is
  // why DecodeDateTime splits with floor and not by truncation.
  return static_cast<double>(days) + time;
}

std::optional<TDateTimeParts> DecodeDateTime(double value) {
  // Day 0 minus 693593 is 0001-01-01; 2958466 is 10000-01-01.
  if (!(value >= -693593.0 && value < 2958466.0)) return std::nullopt;
  auto days = static_cast<std::int64_t>(std::floor(value));
  auto ms = static_cast<std::int64_t>(std::llround((value - static_cast<double>(days)) * MsPerDay));
  // Rounding can reach a whole day, which has to become the next midnight and not hour 24.
  if (ms >= MsPerDay) {
    ++days;
    ms -= MsPerDay;
  }
  TDateTimeParts parts;
  CivilFromDays(days - UnixEpochDay, parts);
  // That carry can push the last moment of 9999 into year 10000.
  if (parts.Year > 9999) return std::nullopt;
  parts.Hour = static_cast<std::int32_t>(ms / 3600000);
  parts.Minute = static_cast<std::int32_t>(ms / 60000 % 60);
  parts.Second = static_cast<std::int32_t>(ms / 1000 % 60);
  parts.Millisecond = static_cast<std::int32_t>(ms % 1000);
  return parts;
}

double LocalFromUTC(double utc, const TTimeZoneInfo& zone) {
  std::int64_t bias = zone.Bias;
  switch (zone.Regime) {
    case TTimeZoneInfo::tzStandard:
    case TTimeZoneInfo::tzNoRules:
      bias += zone.StandardBias;
      break;
    case TTimeZoneInfo::tzDaylight:
      bias += zone.DaylightBias;
      break;
    case TTimeZoneInfo::tzQueryFailed:
      return 0.0;
  }
  // With Bias -60 and DaylightBias -60 in summer the sum is -120, so local time is utc + 120/1440,
  // two hours ahead.
  return static_cast<double>(utc - static_cast<long double>(bias) / 1440);
}

}  // namespace tavgps
