// The decoders on their own: what each reports as changed, and what it announces, with no
// component in between.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea/SentenceTable.h"
#include "support/SentenceLines.h"
#include "support/TextFormat.h"

namespace tavgps::test {
namespace {

// Writes announcements down as text in the order they come, so comparing one vector checks their
// content, number and order together.
class TRecordedEvents : public IDecoderEvents {
 public:
  std::vector<std::string> Calls;
  void SatelliteReceived(const TSatellite& s) override {
    Calls.push_back(Format("Satellite %d %d %d %d", s.PseudoRandomCode, s.Elevation, s.Azimuth,
                           s.SignalToNoiseRatio));
  }
  void SatellitesReceived() override { Calls.push_back("Satellites"); }
  void Arrived(const std::string& waypoint, double radius) override {
    // The radius is kept to two decimals, so 0.10 in a sentence appears as "0.10" and a zero
    // radius as "0.00".
    Calls.push_back(Format("Arrived %s %.2f", waypoint.c_str(), radius));
  }
};

// A body decoded on fresh records after an optional first body; the mask of the second.
struct TMaskCase {
  // Empty when the body under test is to meet untouched records.
  std::string First;
  std::string Body;
  TChangeMask Expected;
};

void PrintTo(const TMaskCase& c, std::ostream* os) { *os << c.First << " then " << c.Body; }

class DecoderMaskTest : public ::testing::TestWithParam<TMaskCase> {};

TEST_P(DecoderMaskTest, ReportsWhatChanged) {
  const TMaskCase& c = GetParam();
  TFixRecords fix;
  TRecordedEvents events;
  // The mask of the first body is dropped on purpose; it only fills the records that the second
  // body is compared with.
  if (!c.First.empty()) DecodeSentence(WithChecksum(c.First), fix, events);
  // The whole mask is compared, so an extra bit fails as surely as a missing one.
  EXPECT_EQ(DecodeSentence(WithChecksum(c.Body), fix, events), c.Expected);
}

constexpr TChangeMask LatLon = chLatitude | chLongitude;

// A mask of 0 does not mean that nothing was stored: $GPMSS expects 0 here, yet it writes the
// beacon frequency. Changes are judged against the records, whichever sentence filled them. After
// $GNVTG has set 152.50 and 10.691, a $GNRMC with the same heading and speed marks only the
// coordinates. The $GPVTG row without a knots value also shows that the km/h value beside it does
// not stand in for it.
INSTANTIATE_TEST_SUITE_P(
    Sentences, DecoderMaskTest,
    ::testing::Values(
        TMaskCase{"", "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
                  LatLon | chAltitude},
        // The same fix again changes nothing; only the altitude differs next.
        TMaskCase{"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
                  "$GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", 0},
        TMaskCase{"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,",
                  "$GPGGA,123520,4807.038,N,01131.000,E,1,08,0.9,546.0,M,46.9,M,,", chAltitude},
        // A hemisphere alone is a change of that coordinate.
        TMaskCase{"$GPGLL,4916.45,N,12311.12,W,225444,A,A", "$GPGLL,4916.45,S,12311.12,W,225445,A,A",
                  chLatitude},
        TMaskCase{"", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W",
                  LatLon | chSpeed | chHeading},
        TMaskCase{"", "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A", chHeading | chSpeed},
        // Unreadable watched fields keep their values and mark nothing.
        TMaskCase{"", "$GPVTG,,T,034.4,M,,N,010.2,K,A", 0},
        TMaskCase{"", "$GPZDA,201530.00,04,07,2002,00,00", 0},
        TMaskCase{"", "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1", 0},
        TMaskCase{"", "$GPMSS,55,27,318.0,100,1", 0},
        TMaskCase{"", "$GPXXX,4807.038,N", 0},
        // Other talkers decode alike; the fields NMEA 4.10 and 4.11 append change nothing.
        TMaskCase{"", "$GNGGA,074503.00,4721.9360,N,00832.5080,E,1,12,0.8,408.0,M,47.0,M,,",
                  LatLon | chAltitude},
        TMaskCase{"", "$GNRMC,074503.00,A,4721.9360,N,00832.5080,E,10.691,152.50,060925,,,A,V",
                  LatLon | chSpeed | chHeading},
        TMaskCase{"$GNRMC,074503.00,A,4721.9360,N,00832.5080,E,10.691,152.50,060925,,,A,V",
                  "$GNRMC,074504.00,A,4721.9360,N,00832.5080,E,10.691,152.50,060925,,,A,S", 0},
        TMaskCase{"$GNVTG,152.50,T,,M,10.691,N,19.800,K,A",
                  "$GNRMC,074504.00,A,4721.9360,N,00832.5081,E,10.691,152.50,060925,,,D,V",
                  chLatitude | chLongitude},
        TMaskCase{"", "$GNGSA,A,3,02,05,,,,,,,,,,,1.2,0.7,1.0,1", 0},
        TMaskCase{"", "$GLGSV,1,1,01,65,48,300,40,1", 0}));

TEST(DecoderRecordsTest, WritesTheRecordsOfItsSentence) {
  // One set of records takes all three sentences, as they would build up in use.
  TFixRecords fix;
  TRecordedEvents events;
  DecodeSentence(WithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
                 fix, events);
  EXPECT_EQ(fix.Position.LatitudeDegree, 48);
  // 4807.038 splits before the last two digits of its whole part: 48 degrees and 7 minutes.
  EXPECT_EQ(fix.Position.LatitudeMinute, 7);
  EXPECT_EQ(fix.Position.LongitudeDegree, 11);
  EXPECT_EQ(fix.Position.LongitudeDirection, cpEast);
  EXPECT_DOUBLE_EQ(fix.Position.SpeedKnots, 22.4);
  EXPECT_DOUBLE_EQ(fix.Position.Heading, 84.4);
  EXPECT_EQ(fix.Position.Year, 2094) << "two-digit years are 20yy";
  // The sentence has the status letter A and no fix number; the record must still read 1.
  EXPECT_EQ(fix.Position.Fix, 1);
  DecodeSentence(WithChecksum("$GPMSS,55,27,318.0,100,1"), fix, events);
  EXPECT_DOUBLE_EQ(fix.Status.BeaconFrequency, 318.0);
  DecodeSentence(WithChecksum("$GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM,A"),
                 fix, events);
  // The bearing kept is the one marked T, 213.8, not the 218.0 marked M.
  EXPECT_DOUBLE_EQ(fix.Navigation.DestinationBearing, 213.8);
  EXPECT_DOUBLE_EQ(fix.Navigation.DestinationRange, 4.6);
  // None of these three sentences may announce anything.
  EXPECT_TRUE(events.Calls.empty());
}

TEST(DecoderEventsTest, SatellitesAreAnnouncedOneByOneThenTheCycle) {
  TFixRecords fix;
  TRecordedEvents events;
  // The sentence is number 1 of 1, so it both opens and completes the cycle, and the closing
  // "Satellites" call is due at once.
  DecodeSentence(WithChecksum("$GPGSV,1,1,02,01,40,083,46,02,17,308,41"), fix, events);
  EXPECT_EQ(events.Calls, (std::vector<std::string>{"Satellite 1 40 83 46",
                                                    "Satellite 2 17 308 41", "Satellites"}));
  EXPECT_EQ(fix.Position.Satellites.size(), 2u);
}

TEST(DecoderEventsTest, ArrivalsCarryTheWaypointAndRadius) {
  TFixRecords fix;
  TRecordedEvents events;
  // The first status field decides: A announces the arrival although the second is V, while the
  // next sentence starts with V and stays silent.
  DecodeSentence(WithChecksum("$GPAAM,A,V,0.10,N,WPTNME"), fix, events);
  DecodeSentence(WithChecksum("$GPAAM,V,V,0.10,N,OTHER"), fix, events);
  DecodeSentence(
      WithChecksum("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,A"), fix,
      events);
  // $GPRMB names two waypoints, and the arrival is for the second, 004. Its radius is 0.00; the
  // 000.5 in the sentence is not passed on as one.
  EXPECT_EQ(events.Calls, (std::vector<std::string>{"Arrived WPTNME 0.10", "Arrived 004 0.00"}));
}

TEST(DecoderEventsTest, AnErrorOfAnAnnouncementEndsTheSentenceThere) {
  struct TThrowingEvents : TRecordedEvents {
    void SatelliteReceived(const TSatellite& s) override {
      TRecordedEvents::SatelliteReceived(s);
      // The call is recorded before the throw, so the list shows the announcement that failed.
      throw 1;
    }
  } events;
  TFixRecords fix;
  // The exception must reach the caller and not be swallowed by the decoder.
  EXPECT_ANY_THROW(
      DecodeSentence(WithChecksum("$GPGSV,1,1,02,01,40,083,46,02,17,308,41"), fix, events));
  EXPECT_EQ(events.Calls, std::vector<std::string>{"Satellite 1 40 83 46"});
  // The satellite is stored before it is announced, so the first one remains in the records; the
  // second is neither stored nor announced.
  EXPECT_EQ(fix.Position.Satellites.size(), 1u);
}

}  // namespace
}  // namespace tavgps::test
