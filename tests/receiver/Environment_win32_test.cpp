#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <string>

#include "receiver/Environment.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

TEST(Win32EnvironmentTest, ZoneMatchesTheSystemLocalTime) {
  const TTimeZoneInfo zone = MakeSystemEnvironment()->TimeZone();
  ASSERT_NE(zone.Regime, TTimeZoneInfo::tzQueryFailed);
  // The bias in force must turn the system's UTC clock into its local clock.
  SYSTEMTIME utc{}, local{};
  GetSystemTime(&utc);
  GetLocalTime(&local);
  const std::int32_t bias =
      zone.Bias + (zone.Regime == TTimeZoneInfo::tzDaylight ? zone.DaylightBias : zone.StandardBias);
  const int utcMinutes = utc.wHour * 60 + utc.wMinute;
  const int localMinutes = local.wHour * 60 + local.wMinute;
  const int difference = ((utcMinutes - localMinutes - bias) % 1440 + 1440) % 1440;
  EXPECT_TRUE(difference == 0 || difference == 1 || difference == 1439) << difference;
}

TEST(Win32EnvironmentTest, LocaleTexts) {
  const auto environment = MakeSystemEnvironment();
  const char separator = environment->DecimalSeparator();
  EXPECT_TRUE(separator != '\0' && !std::isdigit(static_cast<unsigned char>(separator)));
  const std::string date = environment->LocalDateText();
  const std::string time = environment->LocalTimeText();
  EXPECT_NE(date.find_first_of("0123456789"), std::string::npos) << date;
  EXPECT_NE(time.find_first_of("0123456789"), std::string::npos) << time;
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
}  // namespace tavgps
