/*
 * Checks the readers that turn NMEA sentence text into values: a cursor that steps over commas,
 * then numbers, integers, coordinates, times and dates. Apart from the cursor checks, every test
 * walks a local table of field texts and expected results, and appends the field to each failure
 * message so the row can be found. The readers differ in how they fail: a real number mostly falls
 * back to 0.0, while the integer, coordinate, time and date readers return an empty optional. No
 * state is shared between the tests.
 */
#include "nmea/FieldReaders.h"

#include <gtest/gtest.h>

#include <string>

namespace tavgps::test {
namespace {

TEST(FieldCursor, WalksFieldsWithSkipAndPeek) {
  // The cursor is the rest of the sentence, so the first skip steps over the "$GPXXX" header. The
  // text then shrinks to "a,,c*4F", ",c*4F" and "c*4F"; the empty field between two commas counts
  // as a field of its own.
  std::string_view cursor = "$GPXXX,a,,c*4F";
  cursor = SkipField(cursor);
  EXPECT_EQ(PeekField(cursor), "a");
  cursor = SkipField(cursor);
  EXPECT_EQ(PeekField(cursor), "");
  cursor = SkipField(cursor);
  EXPECT_EQ(cursor, "c*4F");
  EXPECT_EQ(PeekField(cursor), "");  // no "," left
  EXPECT_EQ(PeekLastField(cursor), "c");
  // Past the last ",", skipping changes nothing.
  EXPECT_EQ(SkipField(cursor), "c*4F");
  EXPECT_EQ(PeekField(SkipField(cursor)), "");
}

TEST(FieldCursor, EdgesOfTheText) {
  EXPECT_EQ(SkipField("abc,"), "");
  EXPECT_EQ(SkipField(""), "");
  EXPECT_EQ(PeekField(",x"), "");
  EXPECT_EQ(PeekLastField("last"), "");  // a last field without checksum reads empty
  // The nearer delimiter ends the field: here the comma comes before the "*".
  EXPECT_EQ(PeekLastField("a,b*1"), "a");
  EXPECT_EQ(PeekLastField("*12"), "");
}

struct TNumberCase {
  const char* Field;
  // Empty only for a second point; other unreadable text expects 0.0, so the two outcomes must
  // stay distinct.
  std::optional<double> Expected;
};

TEST(ReadNumber, ReadsDigitsPointsAndOneLeadingSign) {
  const TNumberCase cases[] = {
      {"", 0.0},          {"12.5", 12.5},     {".5", 0.5},      {"5.", 5.0},
      {".", 0.0},         {"007.50", 7.5},    {"0.1", 0.1},     {"545.4", 545.4},
      {"1.2.3", std::nullopt},               {"1..", std::nullopt},
      {"-1.2.3", std::nullopt},
      // One leading sign is honoured: altitudes below sea level are stored as sent.
      {"-12.3", -12.3},   {"+12.3", 12.3},    {"-.5", -0.5},    {"-7", -7.0},
      // Any other non-digit, or a sign after the first character, reads 0.0.
      {"--5", 0.0},       {"+-5", 0.0},       {"1-2", 0.0},     {"12-", 0.0},
      {" 12", 0.0},       {"12 ", 0.0},       {"1e5", 0.0},     {"abc", 0.0},
      {"-", 0.0},         {"+", 0.0},
      {"123456789.123456789", 123456789.123456789},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadNumber(c.Field), c.Expected) << '"' << c.Field << '"';
  }
}

// The result is text: a leading plus is dropped, but a lone "-" or "." passes through unchanged,
// and ReadNumber reads both as 0.0.
TEST(CleanNumber, KeepsANumberTextAndTurnsAnythingElseIntoZero) {
  const std::pair<const char*, const char*> cases[] = {
      {"12.5", "12.5"}, {"-12.5", "-12.5"}, {"+12.5", "12.5"}, {"", "0"},  {"+", "0"},
      {"-", "-"},       {".", "."},         {"1-2", "0"},      {"a1", "0"}, {"1 ", "0"},
  };
  for (const auto& [field, expected] : cases) {
    EXPECT_EQ(CleanNumber(field), expected) << '"' << field << '"';
  }
}

struct TIntegerCase {
  const char* Field;
  std::optional<std::int32_t> Expected;
};

// Leading blanks are skipped, but a tab or a trailing blank makes the field unreadable. A leading
// zero does not mean octal, so "08" is 8. Hexadecimal obeys the signed range too: "$80000000" is
// refused, not wrapped to a negative number.
TEST(ReadInteger, ReadsDecimalAndPrefixedHexadecimalWithin32Bits) {
  const TIntegerCase cases[] = {
      {"0", 0},          {"08", 8},           {"  12", 12},        {"-5", -5},
      {"+5", 5},         {"$1F", 31},         {"x1f", 31},         {"X10", 16},
      {"0x10", 16},      {"0X1a", 26},        {"-$10", -16},       {"$7FFFFFFF", 2147483647},
      {"2147483647", 2147483647},             {"-2147483648", -2147483647 - 1},
      {"", std::nullopt},            {" ", std::nullopt},          {"12 ", std::nullopt},
      {"1.5", std::nullopt},         {"-", std::nullopt},          {"$", std::nullopt},
      {"0x", std::nullopt},          {"x", std::nullopt},          {"\t5", std::nullopt},
      {"2147483648", std::nullopt},  {"-2147483649", std::nullopt},
      {"$80000000", std::nullopt},   {"99999999999999999999", std::nullopt},
      {"1a", std::nullopt},          {"- 1", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadInteger(c.Field), c.Expected) << '"' << c.Field << '"';
  }
}

struct TCoordinateCase {
  // Owns its text because two rows are built at run time with 400 zeros in the fraction.
  std::string Field;
  bool Readable;
  std::int32_t Degree;
  std::int32_t Minute;
  double Second;
};

// The last two digits before the point are the minutes and whatever precedes them is the degree, 0
// if nothing does. The fraction of a minute becomes seconds: "4807.038" gives 48, 7 and 0.038 * 60
// = 2.28. With 400 zeros before the 5 the seconds are too small for a double and read as 0.0.
TEST(ReadCoordinate, SplitsDegreesMinutesAndTheMinuteFraction) {
  const TCoordinateCase cases[] = {
      {"4807.038", true, 48, 7, 2.28},
      {"01131.000", true, 11, 31, 0.0},
      {"4807", true, 48, 7, 0.0},
      {"07.5", true, 0, 7, 30.0},
      {"12", true, 0, 12, 0.0},
      {"4807.", true, 48, 7, 0.0},
      {"12345.5", true, 123, 45, 30.0},
      {"-4807.5", true, -48, 7, 30.0},  // the degree is whatever stands before the minutes
      // Fractions of any length are exact: 32-bit arithmetic overflowed from eight digits on.
      {"4807.99999999", true, 48, 7, 59.9999994},
      {"4807.0380000000000", true, 48, 7, 2.28},
      {"4807.99999999999999999999", true, 48, 7, 59.9999999999999999994},
      {"4807.0000000000000000000001", true, 48, 7, 6e-21},
      {"4807." + std::string(400, '0') + "5", true, 48, 7, 0.0},
      {"4807.5" + std::string(400, '0'), true, 48, 7, 30.0},
      {"", false, 0, 0, 0.0},
      {".5", false, 0, 0, 0.0},
      {"4807.03a", false, 0, 0, 0.0},
      {"48a7.0", false, 0, 0, 0.0},
      {"4x07.0", false, 0, 0, 0.0},
  };
  for (const auto& c : cases) {
    const auto read = ReadCoordinate(c.Field);
    // ASSERT ends the test on a mismatch, so the lines below dereference only a result that
    // exists.
    ASSERT_EQ(read.has_value(), c.Readable) << c.Field;
    if (!read) continue;
    EXPECT_EQ(read->Degree, c.Degree) << c.Field;
    EXPECT_EQ(read->Minute, c.Minute) << c.Field;
    // Compared exactly, with no tolerance: a change in rounding by one last bit fails here.
    EXPECT_EQ(read->Second, c.Second) << c.Field;
  }
}

struct TTimeCase {
  const char* Field;
  bool Readable;
  std::int32_t Hour, Minute, Second, Millisecond;
};

// Digits are taken from the right: two for seconds, two for minutes, the rest for hours, so "123"
// is 1 minute 23. The fraction is padded or cut to three digits, never rounded: ".5" is 500 and
// ".1239" is 123.
TEST(ReadTime, SplitsTheTimeAndTakesMillisecondsFromTheFirstThreeFractionDigits) {
  const TTimeCase cases[] = {
      {"123519", true, 12, 35, 19, 0},
      {"123519.25", true, 12, 35, 19, 250},
      {"123519.5", true, 12, 35, 19, 500},
      {"123519.123", true, 12, 35, 19, 123},
      {"123519.", true, 12, 35, 19, 0},
      {"123519.1239", true, 12, 35, 19, 123},
      {"123519.999999", true, 12, 35, 19, 999},
      {"123519.12345678901234567890", true, 12, 35, 19, 123},
      {"1234", true, 0, 12, 34, 0},
      {"123", true, 0, 1, 23, 0},
      {"12", true, 0, 0, 12, 0},
      {"1235190", true, 123, 51, 90, 0},  // no range check here
      {"", false, 0, 0, 0, 0},
      {".5", false, 0, 0, 0, 0},
      {"12a519", false, 0, 0, 0, 0},
      {"123519.2x", false, 0, 0, 0, 0},
      {"123519.12a4", false, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto read = ReadTime(c.Field);
    ASSERT_EQ(read.has_value(), c.Readable) << c.Field;
    if (!read) continue;
    EXPECT_EQ(read->Hour, c.Hour) << c.Field;
    EXPECT_EQ(read->Minute, c.Minute) << c.Field;
    EXPECT_EQ(read->Second, c.Second) << c.Field;
    EXPECT_EQ(read->Millisecond, c.Millisecond) << c.Field;
  }
}

struct TDateCase {
  const char* Field;
  bool Readable;
  std::int32_t Day, Month, Year;
};

// The length of the field decides the width of the year: five or six digits end in a two-digit
// year, eight or nine in a four-digit one. Month takes the two digits before it and day the rest,
// so "30394" is day 3, month 3, 2094.
TEST(ReadDate, ReadsFourDigitYearsAndTwoDigitOnesAs20yy) {
  const TDateCase cases[] = {
      {"230394", true, 23, 3, 2094},
      {"230399", true, 23, 3, 2099},
      {"23032004", true, 23, 3, 2004},
      {"30394", true, 3, 3, 2094},
      {"123032004", true, 123, 3, 2004},
      {"2303", false, 0, 0, 0},
      {"", false, 0, 0, 0},
      {"23a394", false, 0, 0, 0},
      {"2303 4", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const auto read = ReadDate(c.Field);
    ASSERT_EQ(read.has_value(), c.Readable) << c.Field;
    if (!read) continue;
    EXPECT_EQ(read->Day, c.Day) << c.Field;
    EXPECT_EQ(read->Month, c.Month) << c.Field;
    EXPECT_EQ(read->Year, c.Year) << c.Field;
  }
}

}  // namespace
}  // namespace tavgps::test
