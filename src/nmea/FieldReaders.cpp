#include "nmea/FieldReaders.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <string>

namespace tavgps {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

// Accumulates the decimal digits from p into value, up to end or the first other byte, which
// it returns. The value wraps past 19 digits; callers count the digits before they use it.
const char* ReadDigits(const char* p, const char* end, std::uint64_t& value) {
  std::uint64_t v = value;
  for (; p != end; ++p) {
    const std::uint64_t digit = static_cast<unsigned char>(*p) - std::uint64_t{'0'};
    if (digit > 9) break;
    v = v * 10 + digit;
  }
  value = v;
  return p;
}

// Every integer up to it is an exact double.
constexpr std::uint64_t kExactIntegerLimit = std::uint64_t{1} << 53;

// Up to eight bytes at a time: a word holds bytes of a field in its lanes, the first in the
// lowest, as a little-endian load gives them. Loads of fewer than eight bytes overlap, so that
// no read leaves the field.
constexpr std::uint64_t Lanes(unsigned char byte) { return 0x0101010101010101u * byte; }
constexpr std::uint64_t kDigitZeros = Lanes('0');
constexpr unsigned char kPointLessZero = '.' ^ '0';

std::uint64_t Load8(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}
std::uint64_t Load4(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p, sizeof word);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap32(word);
#endif
  return word;
}
// The first min(size, 8) bytes, size at least 4, the lanes above them zero.
std::uint64_t LoadFirst(const char* p, std::size_t size) {
  if (size >= 8) return Load8(p);
  return Load4(p) | Load4(p + size - 4) << (8 * (size - 4));
}
unsigned Lane(std::uint64_t word, unsigned lane) { return (word >> (8 * lane)) & 0xFF; }

// The lanes of a word of bytes less "0" (by xor) that hold no digit, as their top bit.
std::uint64_t NonDigitLanes(std::uint64_t x) {
  return (((x & Lanes(0x7F)) + Lanes(0x76)) | x) & Lanes(0x80);
}

// Lane 2k of the result is the two-digit number in lanes 2k and 2k + 1 (the first the tens),
// provided lanes 0 to 2k + 1 hold digits: carries only move up.
std::uint64_t DigitPairs(std::uint64_t x) { return x * 10 + (x >> 8); }

// Splits at the first "." when it is not the first character; otherwise the whole field is the
// integer part and the fraction is empty.
struct TSplitField {
  std::string_view Integer;
  std::string_view Fraction;
};
TSplitField SplitAtPoint(std::string_view field) {
  const auto point = field.find('.');
  if (point == std::string_view::npos || point == 0) return {field, {}};
  return {field.substr(0, point), field.substr(point + 1)};
}

// 60 × 0.<digits>, from the digits themselves so that no fraction length overflows: the
// product is formed digit by digit as decimal text and converted with one rounding.
// Up to 13 digits, 60 × F and the power of ten are exact doubles and one division rounds
// correctly, as the general path does (not so with x87 arithmetic, which rounds twice).
bool IsExactMinuteFraction(std::size_t digits) { return FLT_EVAL_METHOD == 0 && digits <= 13; }
double ExactMinuteFractionToSeconds(std::uint64_t fraction, std::size_t digits) {
  return static_cast<double>(static_cast<std::int64_t>(fraction * 60)) /
         detail::ExactPowersOfTen[digits];
}

double MinuteFractionToSeconds(std::string_view digits) {
  if (IsExactMinuteFraction(digits.size())) {
    std::uint64_t fraction = 0;
    for (const char c : digits) fraction = fraction * 10 + static_cast<unsigned>(c - '0');
    return ExactMinuteFractionToSeconds(fraction, digits.size());
  }
  std::string text(digits.size() + 3, '0');
  unsigned carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    const unsigned product = static_cast<unsigned>(digits[i] - '0') * 60u + carry;
    text[i + 3] = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  text[0] = static_cast<char>('0' + carry / 10);
  text[1] = static_cast<char>('0' + carry % 10);
  text[2] = '.';
  double seconds = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), seconds);
  return seconds;
}

}  // namespace

std::string_view CleanNumber(std::string_view field) {
  std::size_t start = 0;
  if (!field.empty() && (field[0] == '-' || field[0] == '+')) start = 1;
  for (std::size_t i = start; i < field.size(); ++i) {
    if (!IsDigit(field[i]) && field[i] != '.') return "0";
  }
  if (!field.empty() && field[0] == '+') field.remove_prefix(1);
  return field.empty() ? "0" : field;
}

namespace {

// The rest of a number field from the first byte that ends its digits: "0.0" for a byte other
// than a digit or a point wherever it stands, no value for a second point. Out of line, as is
// the general conversion, so that the usual fields take no stack frame.
[[gnu::noinline]] bool ReadNumberTail(const char* p, const char* end, double& value) {
  for (; p != end; ++p) {
    if (!IsDigit(*p) && *p != '.') {
      value = 0.0;
      return true;
    }
  }
  return false;
}

[[gnu::noinline]] bool ReadNumberText(std::string_view field, double& value) {
  const std::string_view text = field[0] == '+' ? field.substr(1) : field;
  double read = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), read);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  value = read;
  return true;
}

}  // namespace

bool detail::ReadNumberInto(std::string_view field, double& value) {
  // One pass with CleanNumber's rule folded in: a field it rejects reads 0.0.
  const char* p = field.data();
  const char* const end = p + field.size();
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  std::uint64_t mantissa = 0;
  const char* const integer = p;
  p = ReadDigits(p, end, mantissa);
  std::ptrdiff_t digits = p - integer;
  std::ptrdiff_t fractionDigits = 0;
  if (p != end) {
    if (*p != '.') {
      value = 0.0;
      return true;
    }
    const char* const fraction = ++p;
    p = ReadDigits(p, end, mantissa);
    if (p != end) return ReadNumberTail(p, end, value);
    fractionDigits = p - fraction;
    digits += fractionDigits;
  }
  if (digits == 0) {
    value = 0.0;
    return true;
  }
  // When the digits and the power of ten are exact doubles, one division rounds correctly,
  // exactly as the general conversion would. x87 arithmetic would round twice; there the
  // general conversion does it all.
  if (FLT_EVAL_METHOD != 0 || digits > 19 || mantissa > kExactIntegerLimit) {
    return ReadNumberText(field, value);
  }
  const double read =
      static_cast<double>(static_cast<std::int64_t>(mantissa)) / detail::ExactPowersOfTen[fractionDigits];
  value = negative ? -read : read;
  return true;
}

std::int64_t detail::ReadIntegerText(std::string_view field) {
  std::size_t i = 0;
  while (i < field.size() && field[i] == ' ') ++i;
  bool negative = false;
  if (i < field.size() && (field[i] == '+' || field[i] == '-')) {
    negative = field[i] == '-';
    ++i;
  }
  unsigned base = 10;
  if (i < field.size() && (field[i] == '$' || field[i] == 'x' || field[i] == 'X')) {
    base = 16;
    i += 1;
  } else if (i + 1 < field.size() && field[i] == '0' && (field[i + 1] == 'x' || field[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  if (i == field.size()) return NoInteger;
  const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint64_t value = 0;
  for (; i < field.size(); ++i) {
    const int digit = base == 16 ? detail::HexDigit(field[i]) : (IsDigit(field[i]) ? field[i] - '0' : -1);
    if (digit < 0) return NoInteger;
    value = value * base + static_cast<unsigned>(digit);
    if (value > limit) return NoInteger;
  }
  const auto magnitude = static_cast<std::int64_t>(value);
  return negative ? -magnitude : magnitude;
}

namespace {

// The general forms of the readers below, for any field; the readers themselves take the usual
// fields, digits with at most one point, on a shorter way with the same results.

std::optional<TCoordinateParts> ReadCoordinateText(std::string_view field) {
  const TSplitField split = SplitAtPoint(field);
  TCoordinateParts result;
  if (!split.Fraction.empty()) {
    if (AllDigits(split.Fraction)) {
      result.Second = MinuteFractionToSeconds(split.Fraction);
    } else {
      // Signs, blanks and hexadecimal prefixes keep the integer reading of the fraction.
      const auto fraction = ReadInteger(split.Fraction);
      if (!fraction) return std::nullopt;
      result.Second = static_cast<double>(
          static_cast<long double>(*fraction) * 60 /
          std::pow(10.0L, static_cast<long double>(split.Fraction.size())));
    }
  }
  std::optional<std::int32_t> minute;
  std::optional<std::int32_t> degree = 0;
  if (split.Integer.size() > 2) {
    minute = ReadInteger(split.Integer.substr(split.Integer.size() - 2));
    degree = ReadInteger(split.Integer.substr(0, split.Integer.size() - 2));
  } else {
    minute = ReadInteger(split.Integer);
  }
  if (!minute || !degree) return std::nullopt;
  result.Degree = *degree;
  result.Minute = *minute;
  return result;
}

std::optional<TTimeParts> ReadTimeText(std::string_view field) {
  const TSplitField split = SplitAtPoint(field);
  TTimeParts result;
  const std::string_view fraction = split.Fraction;
  if (fraction.size() > 3) {
    if (!AllDigits(fraction)) return std::nullopt;
    result.Millisecond = (fraction[0] - '0') * 100 + (fraction[1] - '0') * 10 + (fraction[2] - '0');
  } else if (!fraction.empty()) {
    const auto value = ReadInteger(fraction);
    if (!value) return std::nullopt;
    constexpr std::int32_t kScale[] = {100, 10, 1};
    result.Millisecond = *value * kScale[fraction.size() - 1];
  }
  const std::string_view whole = split.Integer;
  std::optional<std::int32_t> hour = 0;
  std::optional<std::int32_t> minute = 0;
  std::optional<std::int32_t> second;
  if (whole.size() > 4) {
    second = ReadInteger(whole.substr(whole.size() - 2));
    minute = ReadInteger(whole.substr(whole.size() - 4, 2));
    hour = ReadInteger(whole.substr(0, whole.size() - 4));
  } else if (whole.size() > 2) {
    second = ReadInteger(whole.substr(whole.size() - 2));
    minute = ReadInteger(whole.substr(0, whole.size() - 2));
  } else {
    second = ReadInteger(whole);
  }
  if (!hour || !minute || !second) return std::nullopt;
  result.Hour = *hour;
  result.Minute = *minute;
  result.Second = *second;
  return result;
}

std::optional<TDateParts> ReadDateText(std::string_view field) {
  std::optional<std::int32_t> year;
  std::size_t dayLength = 0;
  if (field.size() > 6) {
    year = ReadInteger(field.substr(field.size() - 4));
    dayLength = field.size() - 6;
  } else if (field.size() > 4) {
    const char century[4] = {'2', '0', field[field.size() - 2], field[field.size() - 1]};
    year = ReadInteger(std::string_view(century, 4));
    dayLength = field.size() - 4;
  } else {
    return std::nullopt;
  }
  const auto month = ReadInteger(field.substr(dayLength, 2));
  const auto day = ReadInteger(field.substr(0, dayLength));
  if (!day || !month || !year) return std::nullopt;
  return TDateParts{*day, *month, *year};
}

}  // namespace

namespace {

// Seconds from the minute fraction, its digits already read.
double MinuteFractionToSeconds(std::uint64_t fraction, std::size_t digits, const char* text) {
  if (IsExactMinuteFraction(digits)) return ExactMinuteFractionToSeconds(fraction, digits);
  return MinuteFractionToSeconds(std::string_view(text, digits));
}

}  // namespace

namespace {

// The number of the eight digits in the lanes of a word (bytes less "0" by xor, the first the
// most significant); lanes holding zero count as leading zeros.
std::uint64_t EightDigits(std::uint64_t x) {
  x = DigitPairs(x) & 0x00FF00FF00FF00FFu;
  x = (x * ((std::uint64_t{100} << 16) + 1)) >> 16 & 0x0000FFFF0000FFFFu;
  return (x * ((std::uint64_t{10000} << 32) + 1)) >> 32;
}

// The seconds of the usual field's minute fraction, after the point at that place: up to eight
// digits, read from the field's last word.
bool ReadUsualFraction(const char* p, std::size_t size, std::size_t point, double& second) {
  const std::size_t digits = size - point - 1;
  if (digits > 8) return false;
  if (digits == 0) {
    second = 0.0;
    return true;
  }
  const std::uint64_t fractionLanes = ~std::uint64_t{0} << (8 * (8 - digits));
  const std::uint64_t tail = (Load8(p + size - 8) ^ kDigitZeros) & fractionLanes;
  if ((NonDigitLanes(tail) & fractionLanes) != 0) return false;
  second = MinuteFractionToSeconds(EightDigits(tail), digits, p + point + 1);
  return true;
}

// ddmm.mmmm as a receiver sends it: one to seven integer digits in the first word, the point,
// and up to eight fraction digits in the last. False for any other field, left to the general
// way.
bool ReadUsualCoordinate(std::string_view field, TCoordinateParts& result) {
  const std::size_t size = field.size();
  if (size < 8 || size > 16) return false;
  const char* const p = field.data();
  const std::uint64_t head = Load8(p) ^ kDigitZeros;
  const std::uint64_t others = NonDigitLanes(head);
  if (others == 0) return false;
  const auto point = static_cast<unsigned>(__builtin_ctzll(others)) / 8;
  if (point == 0 || Lane(head, point) != kPointLessZero) return false;
  if (!ReadUsualFraction(p, size, point, result.Second)) return false;
  const std::uint64_t whole = EightDigits(head << (8 * (8 - point)));
  result.Degree = static_cast<std::int32_t>(whole / 100);
  result.Minute = static_cast<std::int32_t>(whole % 100);
  return true;
}

// Any other field, out of line so that the usual one takes no stack frame.
[[gnu::noinline]] std::optional<TCoordinateParts> ReadOtherCoordinate(std::string_view field) {
  const char* p = field.data();
  const char* const end = p + field.size();
  std::uint64_t whole = 0;
  p = ReadDigits(p, end, whole);
  // Up to 11 digits, the degree stays within the 9 digits that always fit 32 bits.
  const std::ptrdiff_t wholeDigits = p - field.data();
  if (wholeDigits == 0 || wholeDigits > 11) return ReadCoordinateText(field);
  TCoordinateParts result;
  if (p != end) {
    if (*p != '.') return ReadCoordinateText(field);
    const char* const fraction = ++p;
    std::uint64_t minutes = 0;
    p = ReadDigits(p, end, minutes);
    if (p != end) return ReadCoordinateText(field);
    const auto fractionDigits = static_cast<std::size_t>(p - fraction);
    if (fractionDigits != 0) {
      result.Second = MinuteFractionToSeconds(minutes, fractionDigits, fraction);
    }
  }
  result.Degree = static_cast<std::int32_t>(whole / 100);
  result.Minute = static_cast<std::int32_t>(whole % 100);
  return result;
}

}  // namespace

std::optional<TCoordinateParts> ReadCoordinate(std::string_view field) {
  if (TCoordinateParts usual; ReadUsualCoordinate(field, usual)) return usual;
  return ReadOtherCoordinate(field);
}

std::size_t UsualCoordinatePoint(std::string_view field) {
  const std::size_t size = field.size();
  if (size < 8 || size > 16) return 0;
  const std::uint64_t others = NonDigitLanes(Load8(field.data()) ^ kDigitZeros);
  if (others == 0) return 0;
  const auto point = static_cast<std::size_t>(__builtin_ctzll(others)) / 8;
  return field[point] == '.' ? point : 0;
}

bool ReadCoordinateFraction(std::string_view field, std::size_t point, double& second) {
  const std::size_t size = field.size();
  if (size < 8 || size > 16 || point == 0 || point > 7 || field[point] != '.') return false;
  return ReadUsualFraction(field.data(), size, point, second);
}

namespace {

// The milliseconds of the fraction digits from p on: the first three, the missing ones zeros;
// the rest only checked. Below zero when a byte is no digit.
[[gnu::always_inline]] inline std::int32_t ReadMilliseconds(const char* p, const char* end) {
  const auto at = [p](std::size_t i) { return static_cast<unsigned char>(p[i]) - 0x30u; };
  // Up to three digits, as receivers send them, without the loop.
  switch (end - p) {
    case 1:
      return at(0) <= 9 ? static_cast<std::int32_t>(at(0) * 100) : -1;
    case 2:
      if (at(0) > 9 || at(1) > 9) return -1;
      return static_cast<std::int32_t>(at(0) * 100 + at(1) * 10);
    case 3:
      if (at(0) > 9 || at(1) > 9 || at(2) > 9) return -1;
      return static_cast<std::int32_t>(at(0) * 100 + at(1) * 10 + at(2));
    default:
      break;
  }
  std::int32_t millisecond = 0;
  std::int32_t scale = 100;
  for (; p != end; ++p) {
    const auto digit = static_cast<unsigned char>(*p) - 0x30u;
    if (digit > 9) return -1;
    millisecond += static_cast<std::int32_t>(digit) * scale;
    scale /= 10;
  }
  return millisecond;
}

}  // namespace

std::optional<TTimeParts> ReadTime(std::string_view field) {
  const char* p = field.data();
  const char* const end = p + field.size();
  if (field.size() >= 6) {
    // hhmmss, perhaps with a fraction, as a receiver sends it: the six digits from one word.
    const std::uint64_t x = LoadFirst(p, field.size()) ^ kDigitZeros;
    if ((NonDigitLanes(x) & 0x0000808080808080) == 0 &&
        (field.size() == 6 || Lane(x, 6) == kPointLessZero)) {
      const std::int32_t millisecond = field.size() > 7 ? ReadMilliseconds(p + 7, end) : 0;
      if (millisecond >= 0) {
        const std::uint64_t pairs = DigitPairs(x);
        TTimeParts result;
        result.Hour = static_cast<std::int32_t>(Lane(pairs, 0));
        result.Minute = static_cast<std::int32_t>(Lane(pairs, 2));
        result.Second = static_cast<std::int32_t>(Lane(pairs, 4));
        result.Millisecond = millisecond;
        return result;
      }
    }
  }
  std::uint64_t whole = 0;
  p = ReadDigits(p, end, whole);
  // Up to 13 digits, the hour stays within the 9 digits that always fit 32 bits.
  const std::ptrdiff_t wholeDigits = p - field.data();
  if (wholeDigits == 0 || wholeDigits > 13) return ReadTimeText(field);
  std::int32_t millisecond = 0;
  if (p != end) {
    if (*p != '.') return ReadTimeText(field);
    millisecond = ReadMilliseconds(p + 1, end);
    if (millisecond < 0) return ReadTimeText(field);
  }
  TTimeParts result;
  result.Hour = static_cast<std::int32_t>(whole / 10000);
  result.Minute = static_cast<std::int32_t>(whole / 100 % 100);
  result.Second = static_cast<std::int32_t>(whole % 100);
  result.Millisecond = millisecond;
  return result;
}

std::optional<TDateParts> ReadDate(std::string_view field) {
  // Up to 15 digits, the day stays within the 9 digits that always fit 32 bits.
  if (field.size() == 6 || field.size() == 8) {
    // ddmmyy and ddmmyyyy from one word.
    const std::uint64_t x = LoadFirst(field.data(), field.size()) ^ kDigitZeros;
    const std::uint64_t lanes = field.size() == 6 ? 0x0000FFFFFFFFFFFF : ~0ull;
    if ((NonDigitLanes(x) & lanes) == 0) {
      const std::uint64_t pairs = DigitPairs(x);
      const auto year =
          field.size() == 6 ? 2000 + Lane(pairs, 4) : Lane(pairs, 4) * 100 + Lane(pairs, 6);
      return TDateParts{static_cast<std::int32_t>(Lane(pairs, 0)),
                        static_cast<std::int32_t>(Lane(pairs, 2)), static_cast<std::int32_t>(year)};
    }
  }
  if (field.size() <= 4 || field.size() > 15) return ReadDateText(field);
  const char* const end = field.data() + field.size();
  std::uint64_t date = 0;
  if (ReadDigits(field.data(), end, date) != end) return ReadDateText(field);
  if (field.size() > 6) {
    return TDateParts{static_cast<std::int32_t>(date / 1000000),
                      static_cast<std::int32_t>(date / 10000 % 100),
                      static_cast<std::int32_t>(date % 10000)};
  }
  return TDateParts{static_cast<std::int32_t>(date / 10000),
                    static_cast<std::int32_t>(date / 100 % 100),
                    static_cast<std::int32_t>(2000 + date % 100)};
}

}  // namespace tavgps
