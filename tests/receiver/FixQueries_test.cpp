/*
 * Feeds GPS sentences straight into a receiver, without a port, and checks what its query methods
 * make of the stored fix. The fixture gives the receiver a fake environment, so a test can change
 * zone or decimal separator between two queries. Body texts get their checksum from a helper, pass
 * through the receiver's own parser, and come out as dates, coordinate texts, degrees, radians,
 * distances and bearings. The last two tests call static members and need no fix.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "receiver/TavGPSReceiverX.h"
#include "support/FakeEnvironment.h"

namespace tavgps::test {
namespace {

using test::TFakeEnvironment;

// "$" + body + "*" + checksum + CRLF.
std::string Sentence(const std::string& body) {
  // The checksum is the XOR of the characters between $ and *, written as two hex digits. XOR of
  // bytes stays within 0xFF, so the suffix is five characters plus the NUL and fits the buffer.
  // The cast stops a negative char from setting higher bits.
  unsigned sum = 0;
  for (const char ch : body) sum ^= static_cast<unsigned char>(ch);
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "*%02X\r\n", sum);
  return "$" + body + suffix;
}

class FixQueriesTest : public ::testing::Test {
 protected:
  FixQueriesTest() {
    auto environment = std::make_unique<TFakeEnvironment>();
    // The raw pointer is taken before the move empties the unique_ptr. The receiver then owns the
    // environment, so this pointer is good for as long as Receiver lives.
    Environment = environment.get();
    TReceiverServices services;
    services.Environment = std::move(environment);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
  }

  // The body goes in without $, checksum or line end.
  void Feed(const std::string& body) { Receiver->ProcessReceived(Sentence(body)); }

  TFakeEnvironment* Environment;
  std::unique_ptr<TTavGPSReceiverX> Receiver;
};

TEST_F(FixQueriesTest, FreshComponentReportsTheInitialFix) {
  EXPECT_EQ(Receiver->GetUTCDateTime(), 2.0);  // 1900-01-01 00:00:00.000
  EXPECT_EQ(Receiver->GetLatitudeAsStr(), "0");
  EXPECT_EQ(Receiver->GetLongitudeAsStr(), "0");
  EXPECT_EQ(Receiver->GetLatitudeAsDecimalDegrees(), 0.0);
  EXPECT_EQ(Receiver->GetLongitudeAsDecimalDegrees(), 0.0);
  EXPECT_EQ(Receiver->GetLatitudeAsRadians(), 0.0);
  EXPECT_EQ(Receiver->GetLongitudeAsRadians(), 0.0);
  // The default variation direction is west.
  EXPECT_EQ(Receiver->GetMagnetic_Variation(), 0.0);
  // 0.0 and -0.0 compare equal, so the sign bit is what shows that the west direction negated the
  // zero.
  EXPECT_TRUE(std::signbit(Receiver->GetMagnetic_Variation()));
  EXPECT_EQ(Receiver->IsConnected(), spNone);
  EXPECT_EQ(Receiver->GetRawData(), "");
  EXPECT_EQ(Receiver->Version(), 3.12);
  const TDMSPoint p = Receiver->CurrentPoint();
  EXPECT_EQ(p.Latitude.Direction, cpNorth);
  EXPECT_EQ(p.Longitude.Direction, cpEast);
}

// No sentence is fed between the changes: the zone is asked for at each query, and the same fix
// gives a new local time. Japan's -540 makes 2.0 into 2.375.
TEST_F(FixQueriesTest, LocalTimeFollowsTheZoneRegime) {
  Environment->Zone = {TTimeZoneInfo::tzStandard, -60, 0, -60};
  EXPECT_DOUBLE_EQ(Receiver->GetLocalDateTime(), 2.0416666666666665);
  Environment->Zone.Regime = TTimeZoneInfo::tzDaylight;
  EXPECT_DOUBLE_EQ(Receiver->GetLocalDateTime(), 2.0833333333333335);
  Environment->Zone = {TTimeZoneInfo::tzNoRules, -540, 0, 0};
  EXPECT_DOUBLE_EQ(Receiver->GetLocalDateTime(), 2.375);
  Environment->Zone.Regime = TTimeZoneInfo::tzQueryFailed;
  EXPECT_EQ(Receiver->GetLocalDateTime(), 0.0);
}

// The parts are stored as received and fail only when encoded. The resulting 0 is then shifted
// like any other value: 120 / 1440 = 0.0833.
TEST_F(FixQueriesTest, UnencodableDateGivesZeroAndLocalTimeShiftsThatZero) {
  Feed("GPZDA,123519.25,31,04,2024,00,00");  // 31 April
  EXPECT_EQ(Receiver->Position().Day, 31);
  EXPECT_EQ(Receiver->GetUTCDateTime(), 0.0);
  Environment->Zone = {TTimeZoneInfo::tzDaylight, -60, 0, -60};
  EXPECT_DOUBLE_EQ(Receiver->GetLocalDateTime(), 0.083333333333333329);
}

// RMC carries the date as ddmmyy, so 150624 must become 15 June 2024; ZDA carries a four-digit
// year.
TEST_F(FixQueriesTest, DateAndTimeFromTheSentences) {
  Feed("GPRMC,103000.00,A,4807.038,N,01131.000,E,10.0,84.4,150624,3.1,E,A");
  EXPECT_EQ(Receiver->GetUTCDateTime(), 45458.4375);
  Feed("GPZDA,123519.25,23,03,2094,00,00");
  EXPECT_EQ(Receiver->GetUTCDateTime(), 70941.524528356487);
}

// The year is taken as a 16-bit word: 67436 is 1900 again.
TEST_F(FixQueriesTest, DatePartsAreTakenAsWords) {
  Feed("GPZDA,000000,01,01,67436,00,00");
  // The stored year keeps its full value; the cut to 16 bits happens in the query, 67436 - 65536 =
  // 1900.
  EXPECT_EQ(Receiver->Position().Year, 67436);
  EXPECT_EQ(Receiver->GetUTCDateTime(), 2.0);
}

// The first four fields go into the sentence as they stand. Separator affects the two expected
// texts, not the parsing: the sentence has a point in the comma rows too.
struct TPositionCase {
  const char* Latitude;
  const char* LatHemisphere;
  const char* Longitude;
  const char* LonHemisphere;
  char Separator;
  const char* LatitudeText;
  const char* LongitudeText;
  double LatitudeDegrees;
  double LongitudeDegrees;
};

void PrintTo(const TPositionCase& c, std::ostream* os) {
  *os << c.Latitude << "," << c.LatHemisphere << "," << c.Longitude << "," << c.LonHemisphere
      << " '" << c.Separator << "'";
}

// FixQueriesTest already derives from ::testing::Test, so the parameter comes from
// WithParamInterface; TestWithParam would add a second Test base.
class PositionQueriesTest : public FixQueriesTest,
                            public ::testing::WithParamInterface<TPositionCase> {};

TEST_P(PositionQueriesTest, TextsAndDecimalDegreesOfTheFix) {
  const TPositionCase& c = GetParam();
  Environment->Separator = c.Separator;
  Feed(std::string("GPGGA,123519,") + c.Latitude + "," + c.LatHemisphere + "," + c.Longitude +
       "," + c.LonHemisphere + ",1,08,0.9,545.4,M,46.9,M,,");
  const std::string where = ::testing::PrintToString(c);
  EXPECT_EQ(Receiver->GetLatitudeAsStr(), c.LatitudeText) << where;
  EXPECT_EQ(Receiver->GetLongitudeAsStr(), c.LongitudeText) << where;
  // Degrees come from the unrounded minutes: 4807.99997 is 48 + 7.99997 / 60 = 48.1333328, while
  // its text is rounded to 4808.
  EXPECT_DOUBLE_EQ(Receiver->GetLatitudeAsDecimalDegrees(), c.LatitudeDegrees) << where;
  EXPECT_DOUBLE_EQ(Receiver->GetLongitudeAsDecimalDegrees(), c.LongitudeDegrees) << where;
  EXPECT_DOUBLE_EQ(Receiver->GetLatitudeAsRadians(), c.LatitudeDegrees * 3.141592653589793 / 180)
      << where;
  EXPECT_DOUBLE_EQ(Receiver->GetLongitudeAsRadians(),
                   c.LongitudeDegrees * 3.141592653589793 / 180)
      << where;
}

// In the texts the hemisphere becomes a sign, and leading zeros and an empty fraction are dropped:
// 01131.000 W gives -1131. In 01159.99999 the fraction rounds up, minute 59 becomes 60, and the
// carry makes it 12 degrees 0 minutes, 1200.
INSTANTIATE_TEST_SUITE_P(
    Table, PositionQueriesTest,
    ::testing::Values(
        TPositionCase{"4807.038", "N", "01131.000", "E", '.', "4807.038", "1131", 48.1173,
                      11.516666666666667},
        TPositionCase{"4807.038", "N", "01131.000", "E", ',', "4807,038", "1131", 48.1173,
                      11.516666666666667},
        TPositionCase{"4807.038", "S", "01131.000", "W", '.', "-4807.038", "-1131", -48.1173,
                      -11.516666666666667},
        TPositionCase{"0000.000", "N", "00805.000", "E", '.', "0", "805", 0.0,
                      8.0833333333333339},
        // A minute fraction that rounds to 10000 carries into the minute, then the degree.
        TPositionCase{"4807.99997", "N", "01159.99999", "W", '.', "4808", "-1200",
                      48.133332833333333, -11.999999833333334},
        TPositionCase{"3359.99999", "S", "17959.999995", "E", ',', "-3400", "18000",
                      -33.999999833333333, 179.99999991666667}));

// The second sentence replaces the direction as well as the amount, so 2.5 W gives -2.5 after an
// east value.
TEST_F(FixQueriesTest, MagneticVariationIsNegativeWest) {
  Feed("GPRMC,103000.00,A,4807.038,N,01131.000,E,10.0,84.4,150624,3.1,E,A");
  EXPECT_EQ(Receiver->GetMagnetic_Variation(), 3.1);
  Feed("GPRMC,103001.00,A,4807.038,N,01131.000,E,10.0,84.4,150624,2.5,W,A");
  EXPECT_EQ(Receiver->GetMagnetic_Variation(), -2.5);
}

// The "To" forms start from the stored fix; a fresh component sits at 0 N 0 E.
TEST_F(FixQueriesTest, DistanceAndBearingFromTheFix) {
  const TDMSPoint northEast{{1, 0, 0.0, cpNorth}, {1, 0, 0.0, cpEast}};
  EXPECT_NEAR(Receiver->DistanceTo_KM(northEast), 157.42561115458119, 1e-9);
  EXPECT_NEAR(Receiver->BearingTo(northEast), 44.995636455344851, 1e-9);
  Feed("GPGGA,123519,0100.000,N,00100.000,E,1,08,0.9,545.4,M,46.9,M,,");
  // The fix now equals the target. Distance must be exactly 0 and the bearing, which has no
  // meaning between equal points, is 0 by convention.
  EXPECT_EQ(Receiver->DistanceTo_KM(northEast), 0.0);
  EXPECT_EQ(Receiver->BearingTo(northEast), 0.0);
  const TDMSPoint origin{{0, 0, 0.0, cpNorth}, {0, 0, 0.0, cpEast}};
  EXPECT_NEAR(Receiver->DistanceTo_Miles(origin), 97.81973969181306, 1e-9);
  // Not exactly 180 degrees from the outward 44.9956: meridians converge, so the two bearings of a
  // great circle differ slightly, here 225.0044 against 224.9956.
  EXPECT_NEAR(Receiver->BearingTo(origin), 225.00436354465515, 1e-9);
}

// In binary 0.1 + 0.2 is slightly above 0.3, so the two differ. Callers that need a tolerance must
// apply it themselves.
TEST(ValuesEqualTest, ExactWithoutTolerance) {
  EXPECT_FALSE(TTavGPSReceiverX::ValuesEqual(1.0, std::nextafter(1.0, 2.0)));
  EXPECT_FALSE(TTavGPSReceiverX::ValuesEqual(0.1 + 0.2, 0.3));
  EXPECT_TRUE(TTavGPSReceiverX::ValuesEqual(0.0, -0.0));
  EXPECT_TRUE(TTavGPSReceiverX::ValuesEqual(47.6892, 47.6892));
}

TEST(ReceiverConversionMembersTest, DelegateToTheGeodesy) {
  using R = TTavGPSReceiverX;
  // The factor is the rounded 0.5397; dividing by 1.852 would give 53.9957.
  EXPECT_EQ(R::KmhToKnots(100.0), 53.97);
  EXPECT_EQ(R::KmToNauticalMiles(1.852), 1.0);
  EXPECT_EQ(R::DecimalDegreesToRadians(180.0), 3.141592653589793);
  // 48 + 7 / 60 + 2.28 / 3600 = 48.1173, and west makes it negative.
  EXPECT_DOUBLE_EQ(R::DMSToDecimalDegrees(48, 7, 2.28, cpWest), -48.1173);
  // The sign moves into Direction and the parts stay positive: 0.5166667 * 60 is just over 31
  // minutes.
  const TDMSAngle a = R::LongitudeDecimalDegreesToDMS(-11.5166667);
  EXPECT_EQ(a.Degree, 11);
  EXPECT_EQ(a.Minute, 31);
  EXPECT_EQ(a.Direction, cpWest);
  const TDMSPoint origin{{0, 0, 0.0, cpNorth}, {0, 0, 0.0, cpEast}};
  const TDMSPoint east{{0, 0, 0.0, cpNorth}, {1, 0, 0.0, cpEast}};
  // One degree along the equator, where the bearing is due east, exactly 90.
  EXPECT_NEAR(R::Distance_KM(origin, east), 111.31954315315113, 1e-9);
  EXPECT_NEAR(R::Distance_Miles(origin, east), 69.170757248388867, 1e-9);
  EXPECT_EQ(R::Bearing(origin, east), 90.0);
}

}  // namespace
}  // namespace tavgps::test
