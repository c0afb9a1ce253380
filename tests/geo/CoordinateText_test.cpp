#include <gtest/gtest.h>

#include <string>

#include "geo/CoordinateText.h"

namespace tavgps::test {
namespace {

struct TTextCase {
  std::int32_t Degree;
  std::int32_t Minute;
  double Second;
  int DegreeWidth;
  char Separator;
  const char* Expected;
};

void PrintTo(const TTextCase& c, std::ostream* os) {
  *os << c.Degree << " " << c.Minute << " " << c.Second << " width " << c.DegreeWidth;
}

class CoordinateTextTest : public ::testing::TestWithParam<TTextCase> {};

TEST_P(CoordinateTextTest, FormatsDDMMFFFF) {
  const TTextCase& c = GetParam();
  EXPECT_EQ(FormatCoordinateDDMM(c.Degree, c.Minute, c.Second, c.DegreeWidth, c.Separator),
            c.Expected)
      << c.Degree << " " << c.Minute << " " << c.Second << " width " << c.DegreeWidth;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CoordinateTextTest,
    ::testing::Values(
        TTextCase{48, 7, 2.28, 2, '.', "4807.0380"},
        TTextCase{48, 7, 2.28, 2, ',', "4807,0380"},
        TTextCase{11, 31, 0.0, 3, '.', "01131.0000"},
        TTextCase{0, 0, 0.0, 2, '.', "0000.0000"},
        TTextCase{0, 0, 0.0, 3, '.', "00000.0000"},
        TTextCase{8, 5, 0.0, 3, '.', "00805.0000"},
        // A part longer than its width is cut to its first characters.
        TTextCase{123, 7, 0.0, 2, '.', "1207.0000"},
        TTextCase{1234, 7, 0.0, 3, '.', "12307.0000"},
        // Rounding to the nearest ten-thousandth of a minute (0.0006 s is 0.1 of one).
        TTextCase{10, 0, 0.0029, 2, '.', "1000.0000"},
        TTextCase{10, 0, 0.0031, 2, '.', "1000.0001"},
        TTextCase{10, 0, 59.9969, 2, '.', "1000.9999"},
        // Exact ties (312.5 and 937.5 ten-thousandths) go to the even neighbour.
        TTextCase{10, 0, 1.875, 2, '.', "1000.0312"},
        TTextCase{10, 0, 5.625, 2, '.', "1000.0938"},
        // A fraction that rounds to 10000 carries into the minute, and on into the degree.
        TTextCase{48, 7, 59.998, 2, '.', "4808.0000"},
        TTextCase{48, 59, 59.9999, 2, '.', "4900.0000"},
        TTextCase{179, 59, 59.99999, 3, '.', "18000.0000"},
        TTextCase{9, 59, 60.0, 3, '.', "01000.0000"}));

}  // namespace
}  // namespace tavgps::test
