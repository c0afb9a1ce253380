#pragma once
// The field cursor and the readers the sentence decoders walk a sentence with. The cursor is
// the rest of the sentence not yet walked; fields are separated by "," and the last one ends
// at the "*" of the checksum. Readers give no value for a field they cannot read.
#include <cfloat>
#include <cstdint>
#include <optional>
#include <string_view>

#include "base/FieldMemo.h"

namespace tavgps {

struct TDateParts {
  std::int32_t Day = 0;
  std::int32_t Month = 0;
  std::int32_t Year = 0;
};

// The cursor without its first field and that field's ","; unchanged when it holds no ",".
std::string_view SkipField(std::string_view cursor);
// The cursor's first field, up to the next ","; empty when the cursor holds no ",".
std::string_view PeekField(std::string_view cursor);
// As PeekField, but up to the "*" when the cursor holds no ","; empty when it holds neither.
std::string_view PeekLastField(std::string_view cursor);

// The field when it is an optional leading "-" or "+" (the "+" dropped) followed by digits and
// points only; "0" for anything else and for an empty field.
std::string_view CleanNumber(std::string_view field);
// The field as a decimal number with "." as the point, whatever the locale; no value when it
// holds two or more points. A field that CleanNumber rejects, or one without digits, reads 0.0.
inline std::optional<double> ReadNumber(std::string_view field);
// Leading blanks, an optional sign, then decimal digits or hexadecimal ones after "$", "x",
// "X", "0x" or "0X", with nothing after them and a value within 32-bit signed range.
inline std::optional<std::int32_t> ReadInteger(std::string_view field);
// ddmm.mmmm or dddmm.mmmm: the degree is whatever stands before the last two digits of the
// integer part; the minute fraction, of any length, becomes seconds.
std::optional<TCoordinateParts> ReadCoordinate(std::string_view field);
// For a coordinate whose bytes up to its point are those of one read before: the point's place
// when the field is 8 to 16 bytes and its first non-digit, within its first eight bytes and
// not the first byte, is that point; 0 otherwise. Such a field's degree and minute are those
// of its digits before the point, and ReadCoordinateFraction gives its seconds as
// ReadCoordinate would (false when it would not read the fraction that way).
std::size_t UsualCoordinatePoint(std::string_view field);
bool ReadCoordinateFraction(std::string_view field, std::size_t point, double& second);
// hhmmss or hhmmss.fff; the first three fraction digits give the milliseconds.
std::optional<TTimeParts> ReadTime(std::string_view field);
// ddmmyyyy, or ddmmyy read as the year 20yy.
std::optional<TDateParts> ReadDate(std::string_view field);

namespace detail {
// The readers without std::optional, which GCC assembles in memory when one is returned from
// several places or from a call and then reads back whole, a stall on every field: the
// optional is made once, inline, from a plain value.
constexpr std::int64_t NoInteger = INT64_MIN;

// Every power of ten that is an exact double.
inline constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                              1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of a hexadecimal digit of either case, -1 for any other character.
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
std::int64_t ReadIntegerText(std::string_view field);
bool ReadNumberInto(std::string_view field, double& value);

// ReadInteger's value, or NoInteger. Up to three digits, the usual satellite numbers, angles
// and ratios, go without a loop.
inline std::int64_t ReadIntegerValue(std::string_view field) {
  const auto digit = [field](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(field[i])) - std::uint32_t{'0'};
  };
  switch (field.size()) {
    case 0:
      return NoInteger;  // GSA's unused slots, GSV's missing SNR
    case 1:
      if (digit(0) <= 9) return digit(0);
      break;
    case 2:
      if (digit(0) <= 9 && digit(1) <= 9) return digit(0) * 10 + digit(1);
      break;
    case 3:
      if (digit(0) <= 9 && digit(1) <= 9 && digit(2) <= 9) {
        return digit(0) * 100 + digit(1) * 10 + digit(2);
      }
      break;
    default:
      if (field.size() > 9) break;
      std::uint32_t value = 0;
      for (std::size_t i = 0; i < field.size(); ++i) {
        if (digit(i) > 9) return ReadIntegerText(field);
        value = value * 10 + digit(i);
      }
      return value;
  }
  return ReadIntegerText(field);
}
}  // namespace detail

// Inline for the common case of a few decimal digits, so that the result stays in registers;
// a decoder reads dozens of such fields per second of receiver output.
inline std::optional<std::int32_t> ReadInteger(std::string_view field) {
  const std::int64_t value = detail::ReadIntegerValue(field);
  if (value == detail::NoInteger) return std::nullopt;
  return static_cast<std::int32_t>(value);
}

namespace detail {

// The field when it is up to fourteen digits with at most one point among them, as nearly
// every number field is: the digits and the power of ten are exact doubles, so the one
// division rounds as the general reader does. False for any other field.
inline bool ReadPlainNumber(std::string_view field, double& value) {
  if (field.empty() || field.size() > 14) return false;
  std::uint64_t mantissa = 0;
  std::size_t fractionDigits = 0;
  bool point = false;
  for (const char c : field) {
    const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(c)) - '0';
    if (digit <= 9) {
      mantissa = mantissa * 10 + digit;
      fractionDigits += point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (field.size() == point) return false;  // "." alone
  value = static_cast<double>(static_cast<std::int64_t>(mantissa)) /
          ExactPowersOfTen[fractionDigits];
  return true;
}
}  // namespace detail

// Inline for the plain field, read in registers; the general reader for the rest, and for
// x87 arithmetic, which would round the division twice.
inline std::optional<double> ReadNumber(std::string_view field) {
  double value;
  if (FLT_EVAL_METHOD == 0 && detail::ReadPlainNumber(field, value)) return value;
  if (!detail::ReadNumberInto(field, value)) return std::nullopt;
  return value;
}

}  // namespace tavgps
