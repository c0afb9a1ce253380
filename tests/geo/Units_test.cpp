/*
 * Checks the unit conversions with rows that pair a conversion function with an input and its
 * expected result. Two suites share the row type but not the strictness: one allows a few ulps,
 * the other demands the exact double. A last test chains conversions with their inverses and
 * expects the starting value back.
 */
#include <gtest/gtest.h>

#include "geo/Units.h"

namespace tavgps::test {
namespace {

using namespace tavgps::geo;

struct TUnitCase {
  const char* Name;
  // A plain function pointer, so a conversion listed in the tables must take one double and return
  // one.
  double (*Convert)(double);
  double Input;
  double Expected;
};

void PrintTo(const TUnitCase& c, std::ostream* os) { *os << c.Name << "(" << c.Input << ")"; }

class UnitsTest : public ::testing::TestWithParam<TUnitCase> {};

TEST_P(UnitsTest, ConvertsWithTheFixedFactors) {
  const TUnitCase& c = GetParam();
  // EXPECT_DOUBLE_EQ accepts up to 4 ulps, which is why rounding itself is tested separately with
  // EXPECT_EQ.
  EXPECT_DOUBLE_EQ(c.Convert(c.Input), c.Expected) << c.Name << "(" << c.Input << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitsTest,
    ::testing::Values(
        // 0.5397 knots per km/h, not 1 / 1.852.
        TUnitCase{"KmhToKnots", KmhToKnots, 100.0, 53.97},
        TUnitCase{"KnotsToKmh", KnotsToKmh, 53.97, 100.0},
        TUnitCase{"KnotsToKmh", KnotsToKmh, 10.0, 18.528812303131369},
        TUnitCase{"KmToMiles", KmToMiles, 1.609344, 1.0},
        TUnitCase{"MilesToKm", MilesToKm, 10.0, 16.09344},
        TUnitCase{"KmToNauticalMiles", KmToNauticalMiles, 1.852, 1.0},
        TUnitCase{"KmToNauticalMiles", KmToNauticalMiles, 1.0, 0.5399568034557235},
        TUnitCase{"NauticalMilesToKm", NauticalMilesToKm, 2.0, 3.704},
        TUnitCase{"MetersToFeet", MetersToFeet, 1.0, 3.2808399},
        TUnitCase{"FeetToMeters", FeetToMeters, 3.2808399, 1.0},
        TUnitCase{"FeetToMeters", FeetToMeters, 1000.0, 304.79999953670398}));

// A fixture of its own, because GoogleTest runs the rows of a suite through the TEST_P bodies of
// that suite; sharing UnitsTest would apply both comparisons to both tables.
class UnitsRoundingTest : public ::testing::TestWithParam<TUnitCase> {};

// Inputs where plain double arithmetic (or a multiplication by the reciprocal) lands one ulp
// off: only the extended product or quotient, rounded once, gives these.
TEST_P(UnitsRoundingTest, RoundsOnlyTheExtendedResult) {
  const TUnitCase& c = GetParam();
  EXPECT_EQ(c.Convert(c.Input), c.Expected) << c.Name << "(" << c.Input << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Table, UnitsRoundingTest,
    ::testing::Values(TUnitCase{"KmhToKnots", KmhToKnots, 112.952, 60.9601944},
                      TUnitCase{"KnotsToKmh", KnotsToKmh, 72.947, 135.1621271076524},
                      TUnitCase{"KmToMiles", KmToMiles, 64.767, 40.24434800763541},
                      TUnitCase{"MilesToKm", MilesToKm, 152.731, 245.79671846399998},
                      TUnitCase{"KmToNauticalMiles", KmToNauticalMiles, 0.317,
                                0.17116630669546437},
                      TUnitCase{"NauticalMilesToKm", NauticalMilesToKm, 134.426,
                                248.95695199999997},
                      TUnitCase{"MetersToFeet", MetersToFeet, 174.716, 573.2152239684},
                      TUnitCase{"FeetToMeters", FeetToMeters, 160.914, 49.046587125449186}));

// Only the result is rounded, so a conversion and its inverse come back exactly.
TEST(UnitsPrecisionTest, RoundTripsExactlyThroughExtendedPrecision) {
  EXPECT_EQ(KnotsToKmh(KmhToKnots(100.0)), 100.0);
  // 3 miles become 4.828032 km, and dividing by the same factor must return 3 with no ulp lost.
  EXPECT_EQ(KmToMiles(MilesToKm(3.0)), 3.0);
  EXPECT_EQ(FeetToMeters(MetersToFeet(1.0)), 1.0);
}

}  // namespace
}  // namespace tavgps::test
