/*
 * Checks the conversion of calendar parts to a day number counted from 1899-12-30 and back, and
 * the shift of such a number from UTC to local time. Table rows drive the parameterised tests: a
 * valid date is encoded, compared and decoded again, an invalid one must come back empty. The zone
 * is passed in as a plain value, so the expected local times do not depend on the machine.
 */
#include <gtest/gtest.h>

#include "receiver/DateTime.h"

namespace tavgps::test {
namespace {

// An empty Expected means that the encoder must refuse these parts.
struct TEncodeCase {
  std::uint16_t Year, Month, Day, Hour, Minute, Second, Millisecond;
  std::optional<double> Expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of the struct.
void PrintTo(const TEncodeCase& c, std::ostream* os) {
  *os << c.Year << "-" << c.Month << "-" << c.Day << " " << c.Hour << ":" << c.Minute << ":"
      << c.Second << "." << c.Millisecond;
}

class EncodeDateTimeTest : public ::testing::TestWithParam<TEncodeCase> {};

TEST_P(EncodeDateTimeTest, CountsDaysFrom18991230) {
  const TEncodeCase& c = GetParam();
  const auto value =
      EncodeDateTime(c.Year, c.Month, c.Day, c.Hour, c.Minute, c.Second, c.Millisecond);
  // Presence is compared first, so both optionals hold a value when they are dereferenced below.
  ASSERT_EQ(value.has_value(), c.Expected.has_value()) << ::testing::PrintToString(c);
  if (!value) return;
  // Exact, with no tolerance: 10:30 is 10.5 / 24 = 0.4375 of a day, so 2024-06-15 10:30 must give
  // 45458.4375.
  EXPECT_EQ(*value, *c.Expected) << ::testing::PrintToString(c);
  // And back again, to the millisecond.
  const auto parts = DecodeDateTime(*value);
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->Year, c.Year);
  EXPECT_EQ(parts->Month, c.Month);
  EXPECT_EQ(parts->Day, c.Day);
  EXPECT_EQ(parts->Hour, c.Hour);
  EXPECT_EQ(parts->Minute, c.Minute);
  EXPECT_EQ(parts->Second, c.Second);
  EXPECT_EQ(parts->Millisecond, c.Millisecond);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EncodeDateTimeTest,
    ::testing::Values(
        TEncodeCase{1899, 12, 30, 0, 0, 0, 0, 0.0},
        TEncodeCase{1900, 1, 1, 0, 0, 0, 0, 2.0},
        TEncodeCase{1900, 1, 1, 12, 0, 0, 0, 2.5},
        TEncodeCase{2024, 6, 15, 10, 30, 0, 0, 45458.4375},
        TEncodeCase{2024, 2, 29, 0, 0, 0, 0, 45351.0},
        TEncodeCase{2000, 2, 29, 6, 0, 0, 0, 36585.25},
        TEncodeCase{2094, 3, 23, 12, 35, 19, 250, 70941.524528356487},
        TEncodeCase{1, 1, 1, 0, 0, 0, 0, -693593.0},
        // Before day 0 the time of day is still added to the (negative) day count.
        TEncodeCase{1899, 12, 29, 18, 0, 0, 0, -0.25},
        TEncodeCase{9999, 12, 31, 23, 59, 59, 999, 2958465.9999999884},
        // Out of range: nothing.
        TEncodeCase{2024, 0, 15, 0, 0, 0, 0, std::nullopt},
        TEncodeCase{2024, 13, 15, 0, 0, 0, 0, std::nullopt},
        TEncodeCase{2024, 4, 31, 0, 0, 0, 0, std::nullopt},
        TEncodeCase{2023, 2, 29, 0, 0, 0, 0, std::nullopt},
        TEncodeCase{1900, 2, 29, 0, 0, 0, 0, std::nullopt},
        TEncodeCase{2024, 6, 0, 0, 0, 0, 0, std::nullopt},
        TEncodeCase{0, 1, 1, 0, 0, 0, 0, std::nullopt},
        TEncodeCase{10000, 1, 1, 0, 0, 0, 0, std::nullopt},
        TEncodeCase{2024, 6, 15, 24, 0, 0, 0, std::nullopt},
        TEncodeCase{2024, 6, 15, 0, 60, 0, 0, std::nullopt},
        TEncodeCase{2024, 6, 15, 0, 0, 60, 0, std::nullopt},
        TEncodeCase{2024, 6, 15, 0, 0, 0, 1000, std::nullopt}));

// Day -693593 is 0001-01-01 and day 2958465 is 9999-12-31, so the first two values lie one day
// beyond either end. NaN compares false with both limits and needs a check that still rejects it.
TEST(DecodeDateTimeTest, RefusesValuesOutsideYears1To9999) {
  EXPECT_FALSE(DecodeDateTime(-693594.0).has_value());
  EXPECT_FALSE(DecodeDateTime(2958466.0).has_value());
  EXPECT_FALSE(DecodeDateTime(std::numeric_limits<double>::quiet_NaN()).has_value());
  // The last millisecond rounds up into the next day.
  const auto parts = DecodeDateTime(2.0 - 1e-10);
  // The missing 1e-10 day is about 0.009 ms and rounds to midnight of day 2, 1900-01-01. The carry
  // must reach the date, or the day would stay 31.
  ASSERT_TRUE(parts.has_value());
  EXPECT_EQ(parts->Day, 1);
  EXPECT_EQ(parts->Hour, 0);
  EXPECT_EQ(parts->Millisecond, 0);
}

// The biases are minutes, negative for a zone ahead of UTC; Utc and Expected are day numbers.
struct TZoneCase {
  TTimeZoneInfo Zone;
  double Utc;
  double Expected;
};

void PrintTo(const TZoneCase& c, std::ostream* os) {
  *os << "regime " << int(c.Zone.Regime) << " bias " << c.Zone.Bias << "/"
      << c.Zone.StandardBias << "/" << c.Zone.DaylightBias << " utc " << c.Utc;
}

class LocalFromUTCTest : public ::testing::TestWithParam<TZoneCase> {};

// Local time is UTC - (Bias + bias of the regime) / 1440. The summer row gives (60 + 60) / 1440 =
// 0.0833 of a day; the row with -60 and -30 gives 90 / 1440 = 0.0625, so the standard bias counts
// even without daylight-saving rules.
TEST_P(LocalFromUTCTest, AppliesTheBiasOfTheRegimeInForce) {
  const TZoneCase& c = GetParam();
  EXPECT_DOUBLE_EQ(LocalFromUTC(c.Utc, c.Zone), c.Expected) << ::testing::PrintToString(c);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LocalFromUTCTest,
    ::testing::Values(
        // Bias -60, standard bias 0, daylight bias -60: one hour ahead, two in summer time.
        TZoneCase{{TTimeZoneInfo::tzStandard, -60, 0, -60}, 45458.4375, 45458.479166666664},
        TZoneCase{{TTimeZoneInfo::tzDaylight, -60, 0, -60}, 45458.4375, 45458.520833333336},
        // The UTC value is used as it is, also 0 from an unencodable date.
        TZoneCase{{TTimeZoneInfo::tzDaylight, -60, 0, -60}, 0.0, 0.083333333333333329},
        TZoneCase{{TTimeZoneInfo::tzStandard, 300, 0, -60}, 2.0, 1.7916666666666667},
        // No daylight-saving rules (UTC, Japan, India): standard time all year.
        TZoneCase{{TTimeZoneInfo::tzNoRules, -540, 0, 0}, 2.0, 2.375},
        TZoneCase{{TTimeZoneInfo::tzNoRules, -330, 0, 0}, 2.0, 2.2291666666666665},
        TZoneCase{{TTimeZoneInfo::tzNoRules, 0, 0, 0}, 2.0, 2.0},
        TZoneCase{{TTimeZoneInfo::tzNoRules, -60, -30, 0}, 2.0, 2.0625},
        // Only a failed query gives 0.
        TZoneCase{{TTimeZoneInfo::tzQueryFailed, -60, 0, -60}, 45458.4375, 0.0}));

}  // namespace
}  // namespace tavgps::test
