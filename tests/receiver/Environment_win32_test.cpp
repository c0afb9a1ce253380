/*
 * Runs the real system environment on Windows and compares it with what the system itself reports.
 * The zone is checked against the two system clocks, and in a separate test against a table row
 * chosen by TZ, which is skipped when no row matches. Locale texts are tested loosely because they
 * follow the user's settings.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>

#include "receiver/Environment.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps::test {
namespace {

TEST(Win32EnvironmentTest, ZoneMatchesTheSystemLocalTime) {
  const TTimeZoneInfo zone = MakeSystemEnvironment()->TimeZone();
  ASSERT_NE(zone.Regime, TTimeZoneInfo::tzQueryFailed);
  // The bias in force must turn the system's UTC clock into its local clock.
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  // UTC = local + bias, and just one of the two regime biases is added to the base bias.
  const std::int32_t bias =
      zone.Bias + (zone.Regime == TTimeZoneInfo::tzDaylight ? zone.DaylightBias : zone.StandardBias);
  const int utcMinutes = utc.wHour * 60 + utc.wMinute;
  const int localMinutes = local.wHour * 60 + local.wMinute;
  // Works modulo one day, since the two clocks can be on different dates. UTC 23:30 and local
  // 01:30 with bias -120 give 1410 - 90 + 120 = 1440, so 0. The second modulo is needed because %
  // keeps a negative sign in C++. The values 1 and 1439 allow for a minute change between the two
  // clock reads.
  const int difference = ((utcMinutes - localMinutes - bias) % 1440 + 1440) % 1440;
  EXPECT_TRUE(difference == 0 || difference == 1 || difference == 1439) << difference;
}

// LocalDaylight is not read for rows without rules, so their 0.0 is just a filler.
struct TZoneCase {
  const char* Tz;
  std::int32_t Bias;
  bool HasRules;
  double LocalStandard;  // local time of the fresh fix (1900-01-01 00:00 UTC)
  double LocalDaylight;
};

// Run by CTest entries of their own with TZ set: Wine takes the process's zone from it. Zones
// without daylight-saving rules come back as neither regime and keep their standard bias.
TEST(Win32ZoneTest, ZoneOfTheProcess) {
  static const TZoneCase cases[] = {
      {"Asia/Tokyo", -540, false, 2.375, 0.0},
      {"Asia/Kolkata", -330, false, 2.2291666666666665, 0.0},
      {"Europe/Berlin", -60, true, 2.0416666666666665, 2.0833333333333335},
  };
  const char* tz = std::getenv("TZ");
  const TZoneCase* c = nullptr;
  for (const TZoneCase& row : cases) {
    // The null test must come first, as strcmp needs two valid strings.
    if (tz != nullptr && std::strcmp(tz, row.Tz) == 0) c = &row;
  }
  // GTEST_SKIP returns from the test, so c is not null below.
  if (c == nullptr) GTEST_SKIP() << "needs TZ set to one of the zones of the table";
  const TTimeZoneInfo zone = MakeSystemEnvironment()->TimeZone();
  EXPECT_EQ(zone.Bias, c->Bias) << c->Tz;
  EXPECT_EQ(zone.StandardBias, 0) << c->Tz;
  TTavGPSReceiverX receiver;
  if (!c->HasRules) {
    EXPECT_EQ(zone.Regime, TTimeZoneInfo::tzNoRules) << c->Tz;
    EXPECT_DOUBLE_EQ(receiver.GetLocalDateTime(), c->LocalStandard) << c->Tz;
    return;
  }
  EXPECT_EQ(zone.DaylightBias, -60) << c->Tz;
  ASSERT_TRUE(zone.Regime == TTimeZoneInfo::tzStandard || zone.Regime == TTimeZoneInfo::tzDaylight)
      << c->Tz;
  // Berlin is 60 minutes ahead in winter, 2.0 + 60 / 1440 = 2.0417, and 120 in summer, 2.0833. The
  // regime in force today picks the column, although the fix itself is dated 1 January.
  EXPECT_DOUBLE_EQ(receiver.GetLocalDateTime(), zone.Regime == TTimeZoneInfo::tzDaylight
                                                    ? c->LocalDaylight
                                                    : c->LocalStandard)
      << c->Tz;
}

TEST(Win32EnvironmentTest, LocaleTexts) {
  const auto environment = MakeSystemEnvironment();
  const char separator = environment->DecimalSeparator();
  // The cast is needed because isdigit is undefined for a negative char, which a separator outside
  // ASCII can be.
  EXPECT_TRUE(separator != '\0' && !std::isdigit(static_cast<unsigned char>(separator)));
  const std::string date = environment->LocalDateText();
  const std::string time = environment->LocalTimeText();
  EXPECT_NE(date.find_first_of("0123456789"), std::string::npos) << date;
  EXPECT_NE(time.find_first_of("0123456789"), std::string::npos) << time;
  // Win32 text calls often count the terminating NUL in the length they return; a string built
  // with that count would carry it at its end.
  EXPECT_EQ(date.find('\0'), std::string::npos);
}

TEST(Win32EnvironmentTest, ExecutableDirectoryHoldsThisTest) {
  const std::string dir = MakeSystemEnvironment()->ExecutableDirectory();
  ASSERT_FALSE(dir.empty());
  EXPECT_EQ(dir.back(), '\\');
  EXPECT_NE(GetFileAttributesA((dir + "receiver_tests.exe").c_str()), INVALID_FILE_ATTRIBUTES)
      << dir;
}

}  // namespace
}  // namespace tavgps::test
