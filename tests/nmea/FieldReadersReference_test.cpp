// The numeric readers against their previous, simple forms: every field must read exactly as it
// did, down to the bits of a double (the sign of a zero included) and the absence of a value.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nmea/FieldReaders.h"

namespace tavgps::test {
namespace {

// The readers as they were before they were made fast, kept word for word as the oracle.
namespace reference {

// Compares the char itself, so bytes above 0x7F are no digits whether char is signed or not, and
// no locale plays a part.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True for an empty text as well, so callers check for emptiness or length first.
bool AllDigits(std::string_view text) { return std::all_of(text.begin(), text.end(), IsDigit); }

int HexDigit(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Both parts are views into the field and are valid only as long as its text is.
struct TSplitField {
  std::string_view Integer;
  std::string_view Fraction;
};
// Splits at the first point only, so "4807.038.1" has the fraction "038.1", which later fails as a
// number. A point in front doesn't split: ".5" stays whole as the integer part and is refused
// there. "1." gives an empty fraction, just as "1" does.
TSplitField SplitAtPoint(std::string_view field) {
  const auto point = field.find('.');
  if (point == std::string_view::npos || point == 0) return {field, {}};
  return {field.substr(0, point), field.substr(point + 1)};
}

// Turns the digits after a minute's point into seconds: "038" is 38 * 60 / 1000 = 2.28. The digits
// must have been checked already, because any other byte would be taken as a number too.
double MinuteFractionToSeconds(std::string_view digits) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,
                                            1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};
  // With up to 13 digits the product stays below 6e14, under 2^53, and the power of ten is exact
  // as well. The division is then the only step that rounds. Where doubles are evaluated in a
  // wider type it could round twice, so the short way is taken only if FLT_EVAL_METHOD is 0.
  if (FLT_EVAL_METHOD == 0 && digits.size() <= 13) {
    std::uint64_t fraction = 0;
    for (const char c : digits) fraction = fraction * 10 + static_cast<unsigned>(c - '0');
    return static_cast<double>(fraction * 60) / kPowersOfTen[digits.size()];
  }
  // Longer fractions are multiplied by 60 digit by digit as text, so that nothing is lost before
  // the one conversion at the end. The three extra places in front hold two digits of whole
  // seconds and the point.
  std::string text(digits.size() + 3, '0');
  unsigned carry = 0;
  for (std::size_t i = digits.size(); i-- > 0;) {
    // At most 9 * 60 + 59 = 599, so the carry never passes 59 and two places are enough for it. A
    // digit 5 at the end gives 300: 0 is written and 30 carried.
    const unsigned product = static_cast<unsigned>(digits[i] - '0') * 60u + carry;
    text[i + 3] = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  text[0] = static_cast<char>('0' + carry / 10);
  text[1] = static_cast<char>('0' + carry % 10);
  text[2] = '.';
  double seconds = 0.0;
  // The text is well formed by construction, so the result code isn't looked at. A fraction too
  // small for a double, such as 400 zeros and a 5, leaves the seconds at 0.0.
  std::from_chars(text.data(), text.data() + text.size(), seconds);
  return seconds;
}

// Has three outcomes that must be kept apart: a value, 0.0 for text that is no number, and no
// value for a second point or a number that a double can't hold.
std::optional<double> ReadNumber(std::string_view field) {
  std::size_t i = 0;
  bool negative = false;
  if (!field.empty() && (field[0] == '-' || field[0] == '+')) {
    negative = field[0] == '-';
    i = 1;
  }
  std::uint64_t mantissa = 0;
  int digits = 0;
  int fractionDigits = 0;
  int points = 0;
  for (; i < field.size(); ++i) {
    const char c = field[i];
    if (IsDigit(c)) {
      // 19 digits always fit into 64 bits. Further ones are only counted, which is enough, because
      // the mantissa is used for no more than 15 digits.
      if (digits < 19) mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
      ++digits;
      // points is 0 before the point and 1 after it, so this adds one for each fraction digit.
      fractionDigits += points;
    } else if (c == '.') {
      ++points;
    } else {
      // A foreign byte ends the reading at once, before the points are judged: "1.2.x" reads as
      // 0.0 while "1.2.3" has no value. An exponent is foreign too, so "1e5" is 0.0.
      return 0.0;
    }
  }
  if (points > 1) return std::nullopt;
  // A sign without digits is dropped: "-" and "-." give a positive zero, while "-0" reaches the
  // negation below and gives a negative one. The comparison by bits tells them apart.
  if (digits == 0) return 0.0;
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                            1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // 15 digits stay below 2^53 and powers up to 1e15 are exact, so again only the division rounds.
  // fractionDigits can't exceed digits, which keeps the index inside the table.
  if (FLT_EVAL_METHOD == 0 && digits <= 15) {
    const double value = static_cast<double>(mantissa) / kPowersOfTen[fractionDigits];
    return negative ? -value : value;
  }
  // std::from_chars takes a leading minus but not a plus. With more than 15 digits counted,
  // field[0] exists.
  const std::string_view text = field[0] == '+' ? field.substr(1) : field;
  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // A 1 followed by 400 zeros is out of range and has no value, unlike the foreign bytes above,
  // which give 0.0.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// The slow, general form: leading blanks, then a sign, then a prefix for hexadecimal, then digits
// to the end. "-$10" is -16, and a blank after the sign or at the end is refused.
std::optional<std::int32_t> ReadIntegerText(std::string_view field) {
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
  // Nothing left after blanks, sign or prefix means no value, as for "-", "$" and "0x". A lone "0"
  // isn't taken for a prefix, because that needs a second character.
  if (i == field.size()) return std::nullopt;
  // The negative side reaches one further: "-2147483648" is read and "2147483648" is not.
  // Hexadecimal follows the same limits, so "$80000000" is refused rather than turned negative.
  const std::uint64_t limit = negative ? 0x80000000u : 0x7FFFFFFFu;
  std::uint64_t value = 0;
  for (; i < field.size(); ++i) {
    const int digit = base == 16 ? HexDigit(field[i]) : (IsDigit(field[i]) ? field[i] - '0' : -1);
    if (digit < 0) return std::nullopt;
    value = value * base + static_cast<unsigned>(digit);
    // Checked after every digit, so value never exceeds 2^31 before the next multiplication and
    // can't wrap, however long the field is.
    if (value > limit) return std::nullopt;
  }
  // Negated in 64 bits, since 2147483648 has no positive form in 32.
  const auto magnitude = static_cast<std::int64_t>(value);
  return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

std::optional<std::int32_t> ReadInteger(std::string_view field) {
  if (field.empty()) return std::nullopt;
  // Nine digits are at most 999999999 and can't overflow the sum below; ten could, so they go to
  // the form that checks its limit.
  if (field.size() > 9) return ReadIntegerText(field);
  std::int32_t value = 0;
  for (const char c : field) {
    // Starts over from the front of the field, so the digits summed so far don't matter.
    if (c < '0' || c > '9') return ReadIntegerText(field);
    value = value * 10 + (c - '0');
  }
  return value;
}

// The last two characters before the point are minutes, those in front of them degrees, and the
// fraction becomes seconds: "4807.038" is 48 degrees, 7 minutes and 2.28 seconds. Nothing checks
// ranges, so "4899" gives 99 minutes.
std::optional<TCoordinateParts> ReadCoordinate(std::string_view field) {
  const TSplitField split = SplitAtPoint(field);
  TCoordinateParts result;
  if (!split.Fraction.empty()) {
    if (AllDigits(split.Fraction)) {
      result.Second = MinuteFractionToSeconds(split.Fraction);
    } else {
      // A fraction that isn't all digits can still be an integer with a sign or a prefix. Its
      // whole length sets the scale, sign included: "4807.-5" gives -5 * 60 / 100 = -3 seconds.
      const auto fraction = ReadInteger(split.Fraction);
      if (!fraction) return std::nullopt;
      result.Second = static_cast<double>(
          static_cast<long double>(*fraction) * 60 /
          std::pow(10.0L, static_cast<long double>(split.Fraction.size())));
    }
  }
  std::optional<std::int32_t> minute;
  // Starts at 0 and not empty, so that a field with only minutes passes the check below: "07.5" is
  // 0 degrees, 7 minutes, 30 seconds.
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

// Counts from the right: two characters for seconds, two for minutes, and whatever is left for
// hours. "1235190" is therefore hour 123, minute 51, second 90; ranges aren't checked here.
std::optional<TTimeParts> ReadTime(std::string_view field) {
  const TSplitField split = SplitAtPoint(field);
  TTimeParts result;
  const std::string_view fraction = split.Fraction;
  // More than three digits are cut and not rounded, so ".999999" is 999 ms and can't carry into
  // the second. The digits are used one by one, so all of them are checked first.
  if (fraction.size() > 3) {
    if (!AllDigits(fraction)) return std::nullopt;
    result.Millisecond = (fraction[0] - '0') * 100 + (fraction[1] - '0') * 10 + (fraction[2] - '0');
  } else if (!fraction.empty()) {
    const auto value = ReadInteger(fraction);
    if (!value) return std::nullopt;
    // The length chooses the scale: "5" is 500 ms and "25" is 250. It is 1 to 3 here, which keeps
    // the index in range. A sign counts towards the length, so "-5" gives -50.
    constexpr std::int32_t kScale[] = {100, 10, 1};
    result.Millisecond = *value * kScale[fraction.size() - 1];
  }
  const std::string_view whole = split.Integer;
  // Hour and minute start at 0 because a short field may lack them. The second starts empty, since
  // every field must supply it.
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

// The length decides the form. More than six characters end in a four-digit year; five or six end
// in two digits that always get the century 20, so "230394" is 23 March 2094. The day takes what
// is left in front, which may be one digit, as in "30394".
std::optional<TDateParts> ReadDate(std::string_view field) {
  std::optional<std::int32_t> year;
  std::size_t dayLength = 0;
  if (field.size() > 6) {
    year = ReadInteger(field.substr(field.size() - 4));
    dayLength = field.size() - 6;
  } else if (field.size() > 4) {
    // A local array is enough, because ReadInteger returns a number and keeps no view of it. A
    // byte that is no digit makes the whole year unreadable.
    const char century[4] = {'2', '0', field[field.size() - 2], field[field.size() - 1]};
    year = ReadInteger(std::string_view(century, 4));
    dayLength = field.size() - 4;
  } else {
    // Four characters are used up by month and year, so there would be no day.
    return std::nullopt;
  }
  const auto month = ReadInteger(field.substr(dayLength, 2));
  const auto day = ReadInteger(field.substr(0, dayLength));
  if (!day || !month || !year) return std::nullopt;
  return TDateParts{*day, *month, *year};
}

}  // namespace reference

// Copies the bytes, since reading a double through a pointer to an integer would be undefined.
std::uint64_t Bits(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Stricter than ==, which calls 0.0 and -0.0 equal.
bool Same(double a, double b) { return Bits(a) == Bits(b); }
bool Same(std::int32_t a, std::int32_t b) { return a == b; }
bool Same(const TCoordinateParts& a, const TCoordinateParts& b) {
  return a.Degree == b.Degree && a.Minute == b.Minute && Same(a.Second, b.Second);
}
bool Same(const TTimeParts& a, const TTimeParts& b) {
  return a.Hour == b.Hour && a.Minute == b.Minute && a.Second == b.Second &&
         a.Millisecond == b.Millisecond;
}
bool Same(const TDateParts& a, const TDateParts& b) {
  return a.Day == b.Day && a.Month == b.Month && a.Year == b.Year;
}
// Stands below the other overloads because the call inside finds only those declared before it.
// Two absent values are the same; once has_value agrees, testing a alone is enough to make both
// dereferences valid.
template <typename T>
bool Same(const std::optional<T>& a, const std::optional<T>& b) {
  return a.has_value() == b.has_value() && (!a || Same(*a, *b));
}

// A reading as text for a failure message; doubles as their bits.
std::string Show(double value) { return std::to_string(Bits(value)); }
std::string Show(std::int32_t value) { return std::to_string(value); }
std::string Show(const TCoordinateParts& p) {
  return Show(p.Degree) + " " + Show(p.Minute) + " " + Show(p.Second);
}
std::string Show(const TTimeParts& p) {
  return Show(p.Hour) + " " + Show(p.Minute) + " " + Show(p.Second) + " " + Show(p.Millisecond);
}
std::string Show(const TDateParts& p) {
  return Show(p.Day) + " " + Show(p.Month) + " " + Show(p.Year);
}
// An absent value shows as "none", which no reading can, because the others show as numbers.
template <typename T>
std::string Show(const std::optional<T>& read) {
  return read ? Show(*read) : "none";
}

std::string Printable(std::string_view field) {
  std::string text = "\"";
  for (const char c : field) {
    if (c >= ' ' && c <= '~') {
      text += c;
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      // Without this cast a byte such as 0xB0 could be negative, and the shift would index in
      // front of the table.
      const auto byte = static_cast<unsigned char>(c);
      text += "\\x";
      text += kHex[byte >> 4];
      text += kHex[byte & 15];
    }
  }
  return text + "\"";
}

// The readers that read the field otherwise than the oracle, with both readings; empty when
// none does.
std::string Mismatches(std::string_view field) {
  std::string report;
  const auto compare = [&report](const char* reader, const auto& read, const auto& oracle) {
    if (!Same(read, oracle)) {
      report += std::string(reader) + " " + Show(read) + " (was " + Show(oracle) + ") ";
    }
  };
  // The unqualified name is the reader under test and the qualified one the oracle. Every field
  // goes to all five readers, whatever it looks like, so a date is also tried as a time, a
  // coordinate and a number.
  compare("ReadNumber", ReadNumber(field), reference::ReadNumber(field));
  compare("ReadInteger", ReadInteger(field), reference::ReadInteger(field));
  compare("ReadCoordinate", ReadCoordinate(field), reference::ReadCoordinate(field));
  compare("ReadTime", ReadTime(field), reference::ReadTime(field));
  compare("ReadDate", ReadDate(field), reference::ReadDate(field));
  return report;
}

TEST(FieldReadersReference, TrickyFieldsReadAsBefore) {
  // 400 zeros go well past the range of a double, about 1e308, at either end.
  const std::string many = std::string(400, '0');
  // Held as std::string so that the field with a zero byte keeps its full length. Some literals
  // are split after a \x escape because the digits behind it would otherwise become part of the
  // escape.
  const std::vector<std::string> fields = {
      // Empty, lone signs and points, signs and points in odd places.
      "", ".", "..", "-", "+", "+.5", "-.5", "-.", "+.", "-0", "+0", "-0.0", "-00.000", "0",
      "1.", ".5", "1.2.3", "1..", "..1", "-1.2.3", "1.2.x", "1.2.3x", "--5", "+-5", "-+5",
      "1-2", "12-", "1+", "12.-5", "12.+5", "4807.-5", "4807.+5", "123519.-5",
      // Digits at and past every length where an exact path could end.
      "123456789012345", "1234567890123456", "12345678901234567", "123456789012345678",
      "1234567890123456789", "12345678901234567890", "1234567890123456789012345",
      "9007199254740992", "9007199254740993", "9007199254740993.0", "900719925474099.3",
      "90071992547409.93", "0.9007199254740993", "0.0000000000000001", "0000000000000000.1",
      "0000000000000001.5", "-0000000000000000.0", "00000000000000000000000.5",
      "999999999999999", "9999999999999999", "9999999999999999999", "99999999999999999999",
      ".9999999999999999999", "1.7976931348623157", "123456789.123456789",
      "0.1000000000000000055511151231257827", "4.9406564584124654e-324",
      // Out of range for a double when read as a whole.
      "1" + many, "0." + many + "1", "-1" + many, "-0." + many + "1", "." + many,
      // Leading zeros and blanks, exponents, hexadecimal prefixes, other bytes.
      "007.50", "0007", "00", "08", "09.5", "1e5", "1E5", " 12", "  12", "12 ", " ", "\t5",
      "0x1F", "0X1a", "$1F", "x1f", "X10", "-$10", "$7FFFFFFF", "$80000000", "0x", "x", "$",
      "- 1", " -1", "1a", "abc", "\xb0", "12\xb0", "\xff\xfe", "4807\x80" "038",
      std::string("1\0" "2", 3),
      // The bounds of a 32-bit integer.
      "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967296", "999999999",
      "1000000000", "-999999999",
      // Coordinates, times and dates as sent, and near misses.
      "4807.038", "4807.0380", "01131.0000", "01131.000", "4807", "07.5", "12", "4807.",
      "12345.5", "-4807.5", "4807.99999999", "4807.9999999999999", "4807.99999999999999",
      "4807.0380000000000", "4807.99999999999999999999", "4807." + many + "5",
      "4807.5" + many, "48a7.0", "4x07.0", "4807.03a", "48 7.5", " 4807.5", "4807. 5",
      "4807.0x1F", "x1F07.5", "123456789012.5", "12345678901.5", "1234567890123.5",
      // Coordinates read from two words: the point in every lane of the first, up to eight
      // fraction digits in the last, and one byte more or a byte amiss either side.
      "1.234567", "12.34567", "123.4567", "1234.567", "12345.67", "123456.7", "1234567.",
      "1234567.12345678", "1234567.123456789", "12345678.1234567", "123456789", "48070381",
      "4807.03812", "01131.00099", "4807.0381x", "4807.03 12", "4807.038.1", "4807..0381",
      "x807.03812", "48\xb0" "07.03812", "4807.038129", "4807.038123456", "01131.001234567",
      "123519", "123519.00", "123519.25", "123519.5", "123519.123", "123519.", "123519.1239",
      "123519.999999", "123519.12345678901234567890", "1234", "123", "1235190", "12a519",
      "123519.2x", "123519.12a4", "123519. 5", "123519.$F", "123519.-5", "12351 9",
      "12345678901234", "1234567890123", "1234567890123.5",
      "230394", "230399", "23032004", "30394", "123032004", "2303", "23a394", "2303 4",
      "23 394", "23-394", "2303-4", "230394 ", "1234567890123456", "123456789012345",
      "x10394", "$A0394", "12x31999",
  };
  for (const auto& field : fields) {
    EXPECT_EQ(Mismatches(field), "") << Printable(field);
  }
}

// Fields from a generator of our own, the same on every platform. Half are any bytes of an
// alphabet weighted to digits; half are shaped like numbers (a sign, digits, a point, digits,
// perhaps one byte changed), so that the exact paths and their limits are reached often.
class TFieldSource {
 public:
  explicit TFieldSource(std::uint64_t seed) : State_(seed) {}

  // A field of 0 to 24 bytes, valid until the next call.
  std::string_view Next() {
    Size_ = 0;
    if (Below(2) == 0) {
      // The + 1 makes the full 24 bytes possible as well as none.
      const auto size = Below(sizeof Field_ + 1);
      while (Size_ < size) Put(Any());
    } else {
      if (Below(4) == 0) Put(Below(3) == 0 ? '+' : '-');
      // Three times in four the run has at most 6 digits, and otherwise up to 20. Both the short
      // paths and the lengths past 13, 15 and 19 digits are met this way.
      Digits(Below(4) == 0 ? Below(21) : Below(7));
      if (Below(4) != 0) Put('.');
      Digits(Below(4) == 0 ? Below(21) : Below(6));
      // The size is tested first, because Below(0) would divide by zero. The changed byte may be a
      // digit again, and then the field keeps its shape.
      if (Size_ > 0 && Below(8) == 0) Field_[Below(Size_)] = Any();
    }
    return {Field_, Size_};
  }

 private:
  void Put(char c) {
    // Two runs of 20 digits with a sign and a point would need 42 bytes, so whatever goes past the
    // buffer is dropped.
    if (Size_ < sizeof Field_) Field_[Size_++] = c;
  }
  // Leading zeros now and then, so that long fields still have small mantissas.
  void Digits(std::uint64_t count) {
    const auto zeros = Below(3) == 0 ? Below(count + 1) : 0;
    for (std::uint64_t i = 0; i < count; ++i) {
      Put(i < zeros ? '0' : static_cast<char>('0' + Below(10)));
    }
  }
  char Any() {
    // A character's weight is how often it stands here. The view's size leaves out the closing
    // zero byte, so that byte is never drawn.
    static constexpr std::string_view kAlphabet =
        "0000000000111112222233333444445555566666777778888899999"
        "0123456789.....---++  xX$abcfAF\t*e\xb0\xff";
    return kAlphabet[Below(kAlphabet.size())];
  }
  // Gives 0 to bound - 1, and bound must not be 0. The remainder is used instead of a standard
  // distribution, whose results may differ between libraries.
  std::uint64_t Below(std::uint64_t bound) { return Draw() % bound; }
  std::uint64_t Draw() {  // splitmix64
    // The unsigned arithmetic wraps on purpose; only State_ carries over from one draw to the
    // next.
    std::uint64_t z = (State_ += 0x9E3779B97F4A7C15u);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  std::uint64_t State_;
  char Field_[24] = {};
  std::size_t Size_ = 0;
};

TEST(FieldReadersReference, RandomFieldsReadAsBefore) {
  // Unoptimized, every read costs ten times as much; there a tenth of the fields keeps the
  // suite quick, and the sanitizers still see every shape.
#ifdef __OPTIMIZE__
  constexpr int kFields = 4000000;
#else
  constexpr int kFields = 400000;
#endif
  TFieldSource source(20240611);
  int failures = 0;
  // Stops after 20 failures, since one broken reader could otherwise report a large share of the
  // fields.
  for (int i = 0; i < kFields && failures < 20; ++i) {
    // A view into the source's own buffer, which the next call overwrites, so the field is
    // compared and printed within this round.
    const std::string_view field = source.Next();
    const std::string report = Mismatches(field);
    if (!report.empty()) {
      ++failures;
      ADD_FAILURE() << Printable(field) << ": " << report;
    }
  }
  EXPECT_EQ(failures, 0);
}

}  // namespace
}  // namespace tavgps::test
