/*
 * Checks great-circle distances in kilometres and true bearings in degrees against fixed numbers,
 * first over a table of legs and then over edge cases. Points are given in degrees, minutes and
 * seconds with a cardinal direction, so southern and western positions use positive numbers and
 * the opposite direction. The edge cases cover identical points, antipodes, bearings next to a
 * full turn and NaN input, together with the modulo that wraps angles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "geo/GreatCircle.h"
#include "geo/Units.h"

namespace tavgps::test {
namespace {

using namespace tavgps::geo;

TDMSPoint Point(std::int32_t latDeg, std::int32_t latMin, double latSec, TCardinalPoint latDir,
                std::int32_t lonDeg, std::int32_t lonMin, double lonSec, TCardinalPoint lonDir) {
  return {{latDeg, latMin, latSec, latDir}, {lonDeg, lonMin, lonSec, lonDir}};
}

const TDMSPoint kOrigin = Point(0, 0, 0, cpNorth, 0, 0, 0, cpEast);

struct TLegCase {
  const char* Name;
  TDMSPoint From;
  TDMSPoint To;
  double DistanceKm;
  double Bearing;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// struct; without it a failure would dump the raw bytes of the case.
void PrintTo(const TLegCase& c, std::ostream* os) { *os << c.Name; }

class GreatCircleTest : public ::testing::TestWithParam<TLegCase> {};

TEST_P(GreatCircleTest, DistanceAndTrueBearing) {
  const TLegCase& c = GetParam();
  // A tolerance of 1e-9 km is one micrometre.
  EXPECT_NEAR(DistanceKm(c.From, c.To), c.DistanceKm, 1e-9) << c.Name;
  EXPECT_NEAR(Bearing(c.From, c.To), c.Bearing, 1e-9) << c.Name;
}

// One degree has the same length along the equator and along a meridian, as on a sphere. The
// north-east bearing is just under 45 because its tangent is cos(1 degree), and the south-west leg
// is the same angle plus 180.
INSTANTIATE_TEST_SUITE_P(
    Table, GreatCircleTest,
    ::testing::Values(
        // Bearings clockwise from north: east 90, west 270.
        TLegCase{"due east", kOrigin, Point(0, 0, 0, cpNorth, 1, 0, 0, cpEast),
                 111.31954315315113, 90.0},
        TLegCase{"due west", kOrigin, Point(0, 0, 0, cpNorth, 1, 0, 0, cpWest),
                 111.31954315315113, 270.0},
        TLegCase{"due north", kOrigin, Point(1, 0, 0, cpNorth, 0, 0, 0, cpEast),
                 111.31954315315113, 0.0},
        TLegCase{"due south", kOrigin, Point(1, 0, 0, cpSouth, 0, 0, 0, cpEast),
                 111.31954315315113, 180.0},
        TLegCase{"north-east", kOrigin, Point(1, 0, 0, cpNorth, 1, 0, 0, cpEast),
                 157.42561115458119, 44.995636455344851},
        TLegCase{"south-west", kOrigin, Point(1, 0, 0, cpSouth, 1, 0, 0, cpWest),
                 157.42561115458119, 224.99563645534485},
        TLegCase{"Munich to Hamburg", Point(48, 8, 0, cpNorth, 11, 34, 0, cpEast),
                 Point(53, 33, 0, cpNorth, 9, 59, 0, cpEast), 613.12481709735209,
                 350.1520297135441}));

TEST(GreatCircleEdgeTest, DistanceInMilesDividesByTheStatuteMile) {
  const double km = DistanceKm(kOrigin, Point(0, 0, 0, cpNorth, 1, 0, 0, cpEast));
  EXPECT_NEAR(KmToMiles(km), 69.170757248388867, 1e-9);
}

// Without the clamp (and the equality test) c lands an ulp off 1 for about one point in five
// and the distance of a point to itself becomes NaN or a few millimetres.
TEST(GreatCircleEdgeTest, IdenticalPointsAreExactlyZeroApart) {
  for (std::int32_t d = 0; d < 90; d += 3) {
    for (std::int32_t m = 0; m < 60; m += 7) {
      // Seconds peak at 87 * 0.37 + 56 * 0.11 = 38.35, so they stay below 60 while giving
      // fractions that do not round evenly.
      const double s = d * 0.37 + m * 0.11;
      const TDMSPoint p = Point(d, m, s, cpNorth, d * 2, m, s, cpWest);
      EXPECT_EQ(DistanceKm(p, p), 0.0) << d << " " << m << " " << s;
      // No direction exists between equal points; the agreed answer is exactly 0.
      EXPECT_EQ(Bearing(p, p), 0.0) << d << " " << m << " " << s;
    }
  }
}

TEST(GreatCircleEdgeTest, AntipodesArePiTimesTheRadiusApart) {
  // An antipode mirrors the latitude and takes 180 degrees minus the longitude on the other side:
  // 11 31' E pairs with 168 29' W.
  const struct {
    TDMSPoint A, B;
  } cases[] = {
      {kOrigin, Point(0, 0, 0, cpNorth, 180, 0, 0, cpEast)},
      {Point(10, 0, 0, cpNorth, 20, 0, 0, cpEast), Point(10, 0, 0, cpSouth, 160, 0, 0, cpWest)},
      {Point(48, 7, 2.28, cpNorth, 11, 31, 0, cpEast),
       Point(48, 7, 2.28, cpSouth, 168, 29, 0, cpWest)},
      {Point(90, 0, 0, cpNorth, 0, 0, 0, cpEast), Point(90, 0, 0, cpSouth, 0, 0, 0, cpEast)},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(DistanceKm(c.A, c.B), 20037.517767567202, 1e-8)
        << c.A.Latitude.Degree << " " << c.A.Longitude.Degree;
  }
}

// theta a hair below 0 rounds, after the modulo, to 2 pi: that is north, not 360.
TEST(GreatCircleEdgeTest, BearingStaysBelow360) {
  EXPECT_EQ(Bearing(kOrigin, Point(1, 0, 0, cpNorth, 0, 0, 1e-13, cpWest)), 0.0);
  // A shift of 1e-9 seconds is 2.8e-13 degrees; divided by tan(1 degree) it puts the bearing about
  // 1.6e-11 below 360.
  EXPECT_NEAR(Bearing(kOrigin, Point(1, 0, 0, cpNorth, 0, 0, 1e-9, cpWest)),
              359.99999999998408, 1e-9);
}

// A host may pass any double; a coordinate that is no number gives no number, not a guess.
TEST(GreatCircleEdgeTest, NotANumberPassesThrough) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const TDMSPoint bad = Point(1, 0, nan, cpNorth, 1, 0, 0, cpEast);
  EXPECT_TRUE(std::isnan(Bearing(kOrigin, bad)));
  EXPECT_TRUE(std::isnan(DistanceKm(kOrigin, bad)));
  EXPECT_TRUE(std::isnan(FloatMod(nan, 6.283185307179586)));
  // A finite value can give NaN too, here where the quotient is far too large.
  EXPECT_TRUE(std::isnan(FloatMod(1e300, 1.0)));
}

// The result takes the sign of the modulus, unlike std::fmod: -7 over 3 gives 2, not -1, and a
// quarter turn to the left becomes three quarters to the right.
TEST(GreatCircleEdgeTest, FloatModWrapsIntoOneTurn) {
  EXPECT_DOUBLE_EQ(FloatMod(-1.5707963267948966, 6.283185307179586), 4.7123889803846897);
  EXPECT_DOUBLE_EQ(FloatMod(1.0, 6.283185307179586), 1.0);
  EXPECT_DOUBLE_EQ(FloatMod(7.0, 3.0), 1.0);
  EXPECT_DOUBLE_EQ(FloatMod(-7.0, 3.0), 2.0);
}

}  // namespace
}  // namespace tavgps::test
