/*
 * Checks the conversions between degree-minute-second angles, decimal degrees and radians. Two
 * tables drive parameterized tests, one joining the parts into a signed number and the other
 * splitting a number and joining it back. The remaining tests demand bit-exact results at chosen
 * values and cover input that cannot be split.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo/Angles.h"

namespace tavgps::test {
namespace {

using namespace tavgps::geo;

constexpr double kPi = 3.141592653589793;

struct TDMSCase {
  TDMSAngle Angle;
  double Expected;
};

// GoogleTest finds this overload through the namespace of TDMSCase, so it must stay beside that
// type. The cast prints the direction as a number, which also works for a value outside the named
// ones.
void PrintTo(const TDMSCase& c, std::ostream* os) {
  *os << c.Angle.Degree << " " << c.Angle.Minute << " " << c.Angle.Second << " dir "
      << int(c.Angle.Direction);
}

class DMSToDecimalDegreesTest : public ::testing::TestWithParam<TDMSCase> {};

// The magnitude is 48 + 7/60 + 2.28/3600 = 48.1173, and the direction alone supplies the sign.
// EXPECT_DOUBLE_EQ allows 4 units in the last place, as the expected radians are themselves
// rounded in double.
TEST_P(DMSToDecimalDegreesTest, SignsSouthAndWest) {
  const TDMSCase& c = GetParam();
  EXPECT_DOUBLE_EQ(DMSToDecimalDegrees(c.Angle), c.Expected)
      << c.Angle.Degree << " " << c.Angle.Minute << " " << c.Angle.Second << " dir "
      << int(c.Angle.Direction);
  EXPECT_DOUBLE_EQ(DMSToRadians(c.Angle), c.Expected * kPi / 180);
}

// The 0 30 south row matters because a zero degree cannot carry a minus sign: -0.5 can only come
// from the direction.
INSTANTIATE_TEST_SUITE_P(
    Table, DMSToDecimalDegreesTest,
    ::testing::Values(TDMSCase{{48, 7, 2.28, cpNorth}, 48.1173},
                      TDMSCase{{48, 7, 2.28, cpSouth}, -48.1173},
                      // The direction applies whatever the kind of angle.
                      TDMSCase{{48, 7, 2.28, cpWest}, -48.1173},
                      TDMSCase{{48, 7, 2.28, cpEast}, 48.1173},
                      TDMSCase{{11, 31, 0.0, cpWest}, -11.516666666666667},
                      TDMSCase{{0, 30, 0.0, cpSouth}, -0.5},
                      TDMSCase{{0, 0, 0.0, cpNorth}, 0.0},
                      TDMSCase{{180, 0, 0.0, cpEast}, 180.0},
                      // Any other direction value leaves the angle positive.
                      TDMSCase{{1, 0, 0.0, static_cast<TCardinalPoint>(7)}, 1.0}));

TEST(AngleConversionTest, HalfTurnIsPi) {
  EXPECT_EQ(DecimalDegreesToRadians(180.0), kPi);
  EXPECT_EQ(RadiansToDecimalDegrees(kPi), 180.0);
  EXPECT_EQ(DecimalDegreesToRadians(-90.0), -kPi / 2);
  EXPECT_EQ(RadiansToDecimalDegrees(0.0), 0.0);
}

// The sum of the three parts and the radian product are rounded once, from extended precision;
// double arithmetic gives the neighbouring double for each of these.
TEST(AngleConversionTest, RoundsOnlyTheExtendedResult) {
  const struct {
    TDMSAngle Angle;
    double Degrees;
  } dms[] = {
      {{16, 16, 7.0751, cpNorth}, 16.268631972222224},
      {{48, 19, 17.0496, cpSouth}, -48.321402666666664},
      {{127, 54, 56.4548, cpWest}, -127.91568188888888},
  };
  // EXPECT_EQ is deliberate here: a tolerance of even one unit in the last place would accept the
  // neighbouring double.
  for (const auto& c : dms) {
    EXPECT_EQ(DMSToDecimalDegrees(c.Angle), c.Degrees) << c.Angle.Degree << " " << c.Angle.Minute;
  }
  EXPECT_EQ(DMSToRadians({16, 16, 7.0751, cpNorth}), 0.2839411927104965);
  const struct {
    double Degrees, Radians;
  } radians[] = {{-98.302555, -1.7157032478728145}, {-34.396247, -0.6003277604792221}};
  for (const auto& c : radians) {
    EXPECT_EQ(DecimalDegreesToRadians(c.Degrees), c.Radians) << c.Degrees;
  }
  const struct {
    double Radians, Degrees;
  } degrees[] = {{5.73657, 328.68124988136265}, {-1.628345, -93.29729609123002}};
  for (const auto& c : degrees) {
    EXPECT_EQ(RadiansToDecimalDegrees(c.Radians), c.Degrees) << c.Radians;
  }
}

// Latitude selects the function under test, and with it whether the direction is north or south,
// or east or west.
struct TSplitCase {
  bool Latitude;
  double Input;
  TDMSAngle Expected;
};

void PrintTo(const TSplitCase& c, std::ostream* os) {
  *os << (c.Latitude ? "latitude " : "longitude ") << c.Input;
}

class DecimalDegreesToDMSTest : public ::testing::TestWithParam<TSplitCase> {};

// Seconds get a small tolerance because taking off the whole degrees and minutes leaves the
// rounding error of the input in the remainder. Joining the parts must still return the input.
TEST_P(DecimalDegreesToDMSTest, SplitsAndJoinsBack) {
  const TSplitCase& c = GetParam();
  const TDMSAngle a = c.Latitude ? LatitudeDecimalDegreesToDMS(c.Input)
                                 : LongitudeDecimalDegreesToDMS(c.Input);
  SCOPED_TRACE(::testing::Message() << (c.Latitude ? "latitude " : "longitude ") << c.Input);
  EXPECT_EQ(a.Degree, c.Expected.Degree);
  EXPECT_EQ(a.Minute, c.Expected.Minute);
  EXPECT_NEAR(a.Second, c.Expected.Second, 1e-9);
  EXPECT_EQ(a.Direction, c.Expected.Direction);
  EXPECT_DOUBLE_EQ(DMSToDecimalDegrees(a), c.Input);
}

// For 11.5166667 the fraction gives 31.000002 minutes, and 0.000002 * 60 leaves 0.00012 seconds.
// The last row stays at 59.999964 seconds and must not be rounded up to 180 degrees. Zero counts
// as north or east.
INSTANTIATE_TEST_SUITE_P(
    Table, DecimalDegreesToDMSTest,
    ::testing::Values(TSplitCase{true, 48.1173, {48, 7, 2.28, cpNorth}},
                      TSplitCase{true, -48.1173, {48, 7, 2.28, cpSouth}},
                      TSplitCase{true, -0.5, {0, 30, 0.0, cpSouth}},
                      TSplitCase{true, 0.0, {0, 0, 0.0, cpNorth}},
                      // No range check.
                      TSplitCase{true, 200.5, {200, 30, 0.0, cpNorth}},
                      TSplitCase{false, -11.5166667, {11, 31, 0.00012, cpWest}},
                      TSplitCase{false, 11.5166667, {11, 31, 0.00012, cpEast}},
                      TSplitCase{false, 0.0, {0, 0, 0.0, cpEast}},
                      TSplitCase{false, -179.99999999, {179, 59, 59.999964, cpWest}}));

// 3e9 lies above 2147483647, the largest signed 32-bit integer, and NaN and infinity have no whole
// part to take. All three parts must then be zero, not some leftover of a failed conversion.
TEST(DecimalDegreesToDMSEdgeTest, UnsplittableMagnitudesGiveZeroParts) {
  for (const double v : {std::numeric_limits<double>::quiet_NaN(), 3e9, -3e9,
                         std::numeric_limits<double>::infinity()}) {
    const TDMSAngle a = LongitudeDecimalDegreesToDMS(v);
    EXPECT_EQ(a.Degree, 0) << v;
    EXPECT_EQ(a.Minute, 0) << v;
    EXPECT_EQ(a.Second, 0.0) << v;
  }
  // The direction still follows the sign of the input, even though the parts are zero.
  EXPECT_EQ(LongitudeDecimalDegreesToDMS(-3e9).Direction, cpWest);
}

}  // namespace
}  // namespace tavgps::test
