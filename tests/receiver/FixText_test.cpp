/*
 * Checks the coordinate text that CoordinateAsStr builds from degrees, minutes and seconds by
 * running one parameterised test body over a table of inputs and exact expected strings.
 */
#include <gtest/gtest.h>

#include "receiver/FixText.h"

namespace tavgps::test {
namespace {

struct TCoordinateCase {
  std::int32_t Degree;
  std::int32_t Minute;
  double Second;
  // Limits the degree digits, so 123 at width 2 keeps 12, but adds no leading zeros to the result:
  // 8 degrees 5 minutes at width 3 is "805".
  int DegreeWidth;
  bool Negative;
  char Separator;
  const char* Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TCoordinateCase.
void PrintTo(const TCoordinateCase& c, std::ostream* os) {
  *os << c.Degree << " " << c.Minute << " " << c.Second << " width " << c.DegreeWidth
      << (c.Negative ? " negative" : "") << " '" << c.Separator << "'";
}

class CoordinateAsStrTest : public ::testing::TestWithParam<TCoordinateCase> {};

TEST_P(CoordinateAsStrTest, WritesTheSignedDDMMNumber) {
  const TCoordinateCase& c = GetParam();
  EXPECT_EQ(CoordinateAsStr(c.Degree, c.Minute, c.Second, c.DegreeWidth, c.Negative, c.Separator),
            c.Expected)
      << ::testing::PrintToString(c);
}

// Seconds become a minute fraction of up to four decimals without trailing zeros: 2.28 / 60 =
// 0.038 gives "4807.038". A zero result carries no minus sign even when Negative is set.
INSTANTIATE_TEST_SUITE_P(
    Table, CoordinateAsStrTest,
    ::testing::Values(
        TCoordinateCase{48, 7, 2.28, 2, false, '.', "4807.038"},
        TCoordinateCase{48, 7, 2.28, 2, false, ',', "4807,038"},
        TCoordinateCase{48, 7, 2.28, 2, true, '.', "-4807.038"},
        TCoordinateCase{11, 31, 0.0, 3, false, '.', "1131"},
        TCoordinateCase{11, 31, 0.0, 3, true, '.', "-1131"},
        TCoordinateCase{8, 5, 0.0, 3, false, '.', "805"},
        TCoordinateCase{0, 0, 0.0, 2, false, '.', "0"},
        TCoordinateCase{0, 0, 0.0, 3, true, ',', "0"},
        TCoordinateCase{0, 30, 0.0, 2, true, '.', "-30"},
        TCoordinateCase{0, 0, 0.0031, 2, false, ',', "0,0001"},
        // The minute fraction that rounds to 10000 carries.
        TCoordinateCase{48, 7, 59.998, 2, false, '.', "4808"},
        TCoordinateCase{48, 59, 59.9999, 2, true, '.', "-4900"},
        TCoordinateCase{179, 59, 59.99999, 3, true, '.', "-18000"},
        // The width cut stays in the value.
        TCoordinateCase{123, 7, 0.0, 2, false, '.', "1207"},
        // A negative minute leaves a text that is no number.
        TCoordinateCase{12, -5, 0.0, 2, false, '.', "0"}));

}  // namespace
}  // namespace tavgps::test
