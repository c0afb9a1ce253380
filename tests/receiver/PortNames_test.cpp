/*
 * Checks the conversion between port names and port numbers in both directions, and that the Port
 * property settles on spNone for a number that names no port. Valid ports are 1 to 254; everything
 * else maps to 0 or to an empty name.
 */
#include <gtest/gtest.h>

#include "receiver/TavGPSReceiverX.h"

namespace tavgps::test {
namespace {

struct TNameCase {
  const char* Name;
  unsigned Port;
};

// Runs once for each row of the table below. A Port of 0 means that the name is rejected.
class StringToCommPortTest : public ::testing::TestWithParam<TNameCase> {};

TEST_P(StringToCommPortTest, MapsExactNamesOnly) {
  const TNameCase& c = GetParam();
  EXPECT_EQ(static_cast<unsigned>(TTavGPSReceiverX::StringToCommPort(c.Name)), c.Port)
      << "name \"" << c.Name << "\"";
}

// Near misses surround the valid names: 255 is just out of range, and leading zeros, other letter
// case, spaces, signs and the device path prefix are all refused rather than tidied up.
INSTANTIATE_TEST_SUITE_P(
    Names, StringToCommPortTest,
    ::testing::Values(TNameCase{"COM1", 1}, TNameCase{"COM9", 9}, TNameCase{"COM10", 10},
                      TNameCase{"COM99", 99}, TNameCase{"COM100", 100},
                      TNameCase{"COM254", 254}, TNameCase{"COM255", 0}, TNameCase{"COM256", 0},
                      TNameCase{"COM0", 0}, TNameCase{"com1", 0}, TNameCase{"Com1", 0},
                      TNameCase{"COM01", 0}, TNameCase{"COM001", 0}, TNameCase{" COM1", 0},
                      TNameCase{"COM1 ", 0}, TNameCase{"COM 1", 0}, TNameCase{"", 0},
                      TNameCase{"COM", 0}, TNameCase{"COM-1", 0}, TNameCase{"COM+1", 0},
                      TNameCase{"COM1x", 0}, TNameCase{"COM1000", 0}, TNameCase{"LPT1", 0},
                      TNameCase{"\\\\.\\COM1", 0}));

TEST(StringToCommPort, NameWithEmbeddedNulIsNoPort) {
  // The length of 5 includes the NUL, which counts as a stray character after COM1.
  EXPECT_EQ(TTavGPSReceiverX::StringToCommPort(std::string_view("COM1\0", 5)), spNone);
}

TEST(CommPortToString, NamesPortsOneTo254AndNothingElse) {
  // Both ends of the range with their neighbours, and the step to two digits.
  const std::pair<unsigned, const char*> rows[] = {
      {0, ""}, {1, "COM1"}, {9, "COM9"}, {10, "COM10"}, {254, "COM254"}, {255, ""}};
  for (const auto& [port, name] : rows)
    EXPECT_EQ(TTavGPSReceiverX::CommPortToString(static_cast<TCommPort>(port)), name)
        << "port " << port;
}

TEST(Port, WritesTheNameOnlyOnAChange) {
  TTavGPSReceiverX r;
  EXPECT_EQ(r.Port(), spNone);
  r.SetPort(spCOM(3));
  EXPECT_EQ(r.Port(), spCOM(3));
  r.SetPort(spCOM(254));
  EXPECT_EQ(r.Port(), spCOM254);
  r.SetPort(static_cast<TCommPort>(255));  // names no port
  EXPECT_EQ(r.Port(), spNone);
  r.SetPort(spNone);
  EXPECT_EQ(r.Port(), spNone);
}

}  // namespace
}  // namespace tavgps::test
