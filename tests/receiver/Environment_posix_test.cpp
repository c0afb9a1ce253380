/*
 * Runs the real system environment on POSIX under controlled TZ and LC_ALL values and checks the
 * zone, the locale texts and the program directory it reports. A scoped guard sets the variable
 * before the environment object is made and restores it when the test ends, also when an assertion
 * returns early. The variables belong to the whole process, so these tests must not run in
 * parallel threads of one process.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <time.h>

#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>

#include "receiver/Environment.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps::test {
namespace {

// Sets an environment variable for one test and puts the old value back.
class TScopedEnv {
 public:
  // Keeps the name as a pointer, so it must outlive the guard; string literals do. The old value
  // is copied before setenv, which may invalidate what getenv returned. The tzset call makes the C
  // library read TZ again.
  TScopedEnv(const char* name, const char* value) : Name_(name) {
    if (const char* old = getenv(name)) Old_ = old;
    setenv(name, value, 1);
    tzset();
  }
  // An unset variable is unset again rather than left empty, because an empty TZ is not the same
  // as none.
  ~TScopedEnv() {
    if (Old_) {
      setenv(Name_, Old_->c_str(), 1);
    } else {
      unsetenv(Name_);
    }
    tzset();
  }

 private:
  const char* Name_;
  std::optional<std::string> Old_;
};

// Biases are minutes to add to local time to get UTC, the same sign as in a POSIX TZ string: EST5
// is 300, JST-9 is -540. DaylightBias comes on top of Bias in summer.
struct TZoneCase {
  const char* Tz;
  bool HasRules;
  std::int32_t Bias;
  std::int32_t DaylightBias;
};

void PrintTo(const TZoneCase& c, std::ostream* os) { *os << "TZ=" << c.Tz; }

class PosixTimeZoneTest : public ::testing::TestWithParam<TZoneCase> {};

// POSIX zone rules need no zone database, so these hold on any machine.
TEST_P(PosixTimeZoneTest, ReportsBiasesAndRegime) {
  const TZoneCase& c = GetParam();
  TScopedEnv tz("TZ", c.Tz);
  const TTimeZoneInfo zone = MakeSystemEnvironment()->TimeZone();
  EXPECT_EQ(zone.Bias, c.Bias);
  EXPECT_EQ(zone.StandardBias, 0);
  EXPECT_EQ(zone.DaylightBias, c.DaylightBias);
  if (!c.HasRules) {
    EXPECT_EQ(zone.Regime, TTimeZoneInfo::tzNoRules);
    return;
  }
  // The regime depends on the day the test runs, so at first either one is accepted.
  ASSERT_TRUE(zone.Regime == TTimeZoneInfo::tzStandard ||
              zone.Regime == TTimeZoneInfo::tzDaylight);
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int month = utc.tm_mon + 1;
  // Rows without rules have already returned, so -630 is the one bias below -600 here.
  const bool southern = c.Bias < -600;  // the Lord Howe row: summer in January
  // May to September and December to February lie clear of the changeovers in the table, which
  // fall in March, April, October and November. In those four months the check above is all that
  // applies.
  const bool summer = month >= 5 && month <= 9;
  const bool winter = month == 12 || month <= 2;
  if (summer) EXPECT_EQ(zone.Regime, southern ? TTimeZoneInfo::tzStandard : TTimeZoneInfo::tzDaylight);
  if (winter) EXPECT_EQ(zone.Regime, southern ? TTimeZoneInfo::tzDaylight : TTimeZoneInfo::tzStandard);
}

INSTANTIATE_TEST_SUITE_P(Table, PosixTimeZoneTest,
                         ::testing::Values(TZoneCase{"UTC0", false, 0, 0},
                                           TZoneCase{"JST-9", false, -540, 0},
                                           TZoneCase{"IST-5:30", false, -330, 0},
                                           TZoneCase{"<-03>3", false, 180, 0},
                                           TZoneCase{"CET-1CEST,M3.5.0,M10.5.0/3", true, -60, -60},
                                           TZoneCase{"EST5EDT,M3.2.0,M11.1.0", true, 300, -60},
                                           TZoneCase{"<+1030>-10:30<+11>-11,M10.1.0,M4.1.0",
                                                     true, -630, -30}));

// A fresh receiver holds 1900-01-01 00:00 UTC, day 2.0; nine hours ahead adds 540 / 1440 = 0.375.
TEST(PosixEnvironmentTest, LocalTimeOfTheComponentUsesTheZone) {
  TScopedEnv tz("TZ", "JST-9");
  TTavGPSReceiverX receiver;
  EXPECT_DOUBLE_EQ(receiver.GetLocalDateTime(), 2.375);
}

// LC_ALL overrides LANG and the single LC_ variables, so the user's own settings cannot change the
// expected formats.
TEST(PosixEnvironmentTest, CLocaleTextsAndSeparator) {
  TScopedEnv all("LC_ALL", "C");
  const auto environment = MakeSystemEnvironment();
  EXPECT_EQ(environment->DecimalSeparator(), '.');
  const std::string date = environment->LocalDateText();
  const std::string time = environment->LocalTimeText();
  EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d\d/\d\d/\d\d)"))) << date;
  EXPECT_TRUE(std::regex_match(time, std::regex(R"(\d\d:\d\d:\d\d)"))) << time;
}

TEST(PosixEnvironmentTest, UnknownLocaleFallsBackToC) {
  TScopedEnv all("LC_ALL", "xx_NOWHERE.UTF-8");
  const auto environment = MakeSystemEnvironment();
  EXPECT_EQ(environment->DecimalSeparator(), '.');
  EXPECT_FALSE(environment->LocalDateText().empty());
}

// Depends on the test program being named receiver_tests. The trailing slash matters, as a file
// name is appended directly.
TEST(PosixEnvironmentTest, ExecutableDirectoryHoldsThisTest) {
  const std::string dir = MakeSystemEnvironment()->ExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.front(), '/');
  EXPECT_EQ(dir.back(), '/');
  EXPECT_TRUE(std::filesystem::exists(dir + "receiver_tests")) << dir;
}

}  // namespace
}  // namespace tavgps::test
