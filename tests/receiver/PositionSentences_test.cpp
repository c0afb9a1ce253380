/*
 * Feeds position, motion and time sentences to the decoder and checks the stored fields through
 * P() and the events returned by Feed. The sentence types write to one shared record, and events
 * come from comparing new values with those stored, so a repeated value is silent whichever
 * sentence brings it. Fields that cannot be read usually keep their old value, and the tests pin
 * the exceptions. Earlier sentences in a test set the state that later ones are compared with.
 */
#include "support/DecoderFixture.h"

namespace tavgps::test {
namespace {

// The fix used as a base below. 4807.038 is 48 degrees 7.038 minutes: 48 + 7.038 / 60 = 48.1173,
// and 0.038 * 60 = 2.28 seconds. 01131.000 gives 11 + 31 / 60 = 11.51666667.
constexpr const char* kGGA = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";

TEST_F(DecoderTest, GGAStoresTheFixAndRaisesWhatChanged) {
  EXPECT_EQ(Feed(kGGA), (TEvents{"2D 48.1173 11.51666667", "3D 48.1173 11.51666667 545.4",
                                 "Latitude 48 7 2.28 N", "Longitude 11 31 0 E",
                                 "Altitude 545.4"}));
  EXPECT_EQ(P().Hour, 12);
  EXPECT_EQ(P().Minute, 35);
  EXPECT_EQ(P().Second, 19);
  EXPECT_EQ(P().Fix, 1);
  EXPECT_EQ(P().SatelliteCount, 8);
  EXPECT_EQ(P().HDOP, 0.9);
  EXPECT_EQ(P().GeoHeight, 46.9);
  EXPECT_EQ(Feed(kGGA), TEvents{});  // nothing changed the second time
}

TEST_F(DecoderTest, GGAEventsFollowTheChangeMarksInTailOrder) {
  Feed(kGGA);
  // Only the latitude moves, 0.039 * 60 = 2.34 seconds. That brings both position events and
  // Latitude, but neither Longitude nor Altitude.
  EXPECT_EQ(Feed("$GPGGA,123520,4807.039,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
            (TEvents{"2D 48.11731667 11.51666667", "3D 48.11731667 11.51666667 545.4",
                     "Latitude 48 7 2.34 N"}));
  // A new altitude alone raises the 3D event but not the 2D one.
  EXPECT_EQ(Feed("$GPGGA,123521,4807.039,N,01131.000,E,1,08,0.9,546.0,M,46.9,M,,"),
            (TEvents{"3D 48.11731667 11.51666667 546", "Altitude 546"}));
  // The hemisphere letters count as a change by themselves and turn the sign of the reported
  // degrees.
  EXPECT_EQ(Feed("$GPGGA,123522,4807.039,S,01131.000,W,1,08,0.9,546.0,M,46.9,M,,"),
            (TEvents{"2D -48.11731667 -11.51666667", "3D -48.11731667 -11.51666667 546",
                     "Latitude 48 7 2.34 S", "Longitude 11 31 0 W"}));
  // Any difference in the seconds counts, down to the last bit.
  EXPECT_EQ(Feed("$GPGGA,123522,4807.0390000000001,S,01131.000,W,1,08,0.9,546.0,M,46.9,M,,")
                .size(),
            3u);
}

TEST_F(DecoderTest, GGAStoresNegativeAltitudeAndGeoidSeparationAsSent) {
  // The empty coordinates leave the initial zeros in place, so there is no 2D event; the altitude
  // alone causes the 3D one.
  EXPECT_EQ(Feed("$GPGGA,123519,,,,,1,08,0.9,-12.3,M,-34.5,M,,"),
            (TEvents{"3D 0 0 -12.3", "Altitude -12.3"}));
  EXPECT_EQ(P().Altitude, -12.3);
  EXPECT_EQ(P().GeoHeight, -34.5);
}

TEST_F(DecoderTest, GGAKeepsWhatItCannotRead) {
  // Gives every field a known value, so that a kept one can be told from a default.
  Feed(kGGA);
  // Unreadable coordinates, empty hemispheres, satellites and dilution keep their values;
  // an unreadable quality is no fix; an empty altitude reads 0.0.
  EXPECT_EQ(Feed("$GPGGA,12a519,48a7.038,,01131.0a0,,q,x,1.2.3,,M,1.2.3,M,,"),
            (TEvents{"3D 48.1173 11.51666667 0", "Altitude 0"}));
  EXPECT_EQ(P().Hour, 12);
  EXPECT_EQ(P().Minute, 35);
  EXPECT_EQ(P().LatitudeDirection, cpNorth);
  EXPECT_EQ(P().LongitudeDirection, cpEast);
  EXPECT_EQ(P().Fix, 0);
  EXPECT_EQ(P().SatelliteCount, 8);
  EXPECT_EQ(P().HDOP, 0.9);
  EXPECT_EQ(P().GeoHeight, 46.9);
  // An empty quality is no fix either, here clearing nothing since it was already 0; the 2 after
  // it is stored as sent.
  Feed("$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,");
  EXPECT_EQ(P().Fix, 0);
  Feed("$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,,");
  EXPECT_EQ(P().Fix, 2);
}

TEST_F(DecoderTest, RMCStoresPositionMotionDateAndVariation) {
  // The speed event is in km/h: 10.0 / 0.5397 = 18.5288123. RMC has no altitude, so the 3D event
  // carries the stored 0.
  EXPECT_EQ(Feed("$GPRMC,123519.5,A,4807.038,N,01131.000,E,010.0,084.4,230394,003.1,W"),
            (TEvents{"2D 48.1173 11.51666667", "3D 48.1173 11.51666667 0",
                     "Latitude 48 7 2.28 N", "Longitude 11 31 0 E", "Speed 18.5288123",
                     "Heading 84.4"}));
  EXPECT_EQ(P().SpeedKnots, 10.0);
  EXPECT_NEAR(P().SpeedKmh, 18.5288, 5e-5);  // 0.5397 knots per km/h
  EXPECT_EQ(P().Millisecond, 500);
  EXPECT_EQ(P().Day, 23);
  EXPECT_EQ(P().Month, 3);
  // The two-digit year is always placed after 2000: 94 becomes 2094.
  EXPECT_EQ(P().Year, 2094);
  EXPECT_EQ(P().MagneticVariation, 3.1);
  EXPECT_EQ(P().MagneticVariationDirection, cpWest);
  Feed("$GPRMC,123519,A,4807.038,N,01131.000,E,010.0,084.4,230394,003.1,E");
  EXPECT_EQ(P().MagneticVariationDirection, cpEast);
  Feed("$GPRMC,123519,A,4807.038,N,01131.000,E,010.0,084.4,230394,003.1,");
  EXPECT_EQ(P().MagneticVariationDirection, cpEast);  // empty: kept
}

// The km/h value follows the knots field only when that field was readable.
TEST_F(DecoderTest, RMCComputesKmhOnlyFromAReadableSpeed) {
  // VTG sends both speeds, which gives a stored pair that a recalculation would visibly change.
  Feed("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A");
  // Four events are 2D, 3D, Latitude and Longitude. The unreadable speed raises none, and the
  // heading equals the one from VTG.
  EXPECT_EQ(Feed("$GPRMC,123519,A,4807.038,N,01131.000,E,1.2.3,054.7,230394,003.1,W").size(),
            4u);  // position only
  EXPECT_EQ(P().SpeedKnots, 5.5);
  EXPECT_EQ(P().SpeedKmh, 10.2);
  // Empty counts as readable and means 0.0, so this time km/h is recalculated as well.
  EXPECT_EQ(Feed("$GPRMC,123519,A,4807.038,N,01131.000,E,,054.7,230394,003.1,W"),
            TEvents{"Speed 0"});
  EXPECT_EQ(P().SpeedKnots, 0.0);
  EXPECT_EQ(P().SpeedKmh, 0.0);
}

TEST_F(DecoderTest, RMCStatusSetsOrKeepsTheFix) {
  Feed("$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  EXPECT_EQ(P().Fix, 0);
  EXPECT_EQ(P().LatitudeDegree, 48);  // the status gates nothing
  Feed("$GPGGA,123519,4807.038,N,01131.000,E,2,08,0.9,545.4,M,46.9,M,,");
  // A keeps an existing fix, so the better quality 2 from GGA is not lowered to 1.
  Feed("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  EXPECT_EQ(P().Fix, 2);
  Feed("$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,");
  // From no fix, A in either case raises it to 1. An empty status, as in the last sentence, clears
  // it like V.
  Feed("$GPRMC,123519,a,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  EXPECT_EQ(P().Fix, 1);
  Feed("$GPRMC,123519,,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
  EXPECT_EQ(P().Fix, 0);
}

TEST_F(DecoderTest, APositionAlreadyStoredByGGAIsNotReportedAgainByRMC) {
  Feed(kGGA);
  // Speed and heading are silent too, because 0.0 is what the record starts with.
  EXPECT_EQ(Feed("$GPRMC,123519,A,4807.038,N,01131.000,E,0.0,0.0,230394,003.1,W"), TEvents{});
}

TEST_F(DecoderTest, VTGStoresCourseAndSpeedAsSent) {
  // The km/h value is taken from its own field: 5.5 / 0.5397 would be about 10.19, not 10.2.
  EXPECT_EQ(Feed("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"),
            (TEvents{"Speed 10.2", "Heading 54.7"}));
  EXPECT_EQ(P().MagneticHeading, 34.4);
  EXPECT_EQ(P().SpeedKnots, 5.5);
  EXPECT_EQ(P().SpeedKmh, 10.2);
  // An empty course is read as 0.0 and reported as a change, not kept.
  EXPECT_EQ(Feed("$GPVTG,,T,034.4,M,005.5,N,010.2,K,A"), TEvents{"Heading 0"});
  EXPECT_EQ(P().Heading, 0.0);
}

TEST_F(DecoderTest, GLLStoresPositionTimeAndStatus) {
  // 16.45 minutes are 16 minutes 27 seconds, and 4916.45 gives 49 + 16.45 / 60 = 49.27416667. West
  // makes the decimal longitude negative, while the degrees in the Longitude event stay positive
  // beside their W.
  EXPECT_EQ(Feed("$GPGLL,4916.45,N,12311.12,W,225444,A,A"),
            (TEvents{"2D 49.27416667 -123.1853333", "3D 49.27416667 -123.1853333 0",
                     "Latitude 49 16 27 N", "Longitude 123 11 7.2 W"}));
  EXPECT_EQ(P().Hour, 22);
  EXPECT_EQ(P().Fix, 1);
  Feed("$GPGLL,4916.45,N,12311.12,W,225444,V");
  EXPECT_EQ(P().Fix, 0);
  Feed("$GPGLL,4916.45,N,12311.12,W,225444,A");  // status as the last field
  EXPECT_EQ(P().Fix, 1);
}

// The date is stored part by part as day, month, year. The first part that cannot be read ends
// this, leaving it and the parts after it unchanged.
TEST_F(DecoderTest, ZDAStoresTimeAndDateAndStopsAtAnUnreadableDatePart) {
  EXPECT_EQ(Feed("$GPZDA,201530.25,04,07,2002,00,00"), TEvents{});
  EXPECT_EQ(P().Hour, 20);
  EXPECT_EQ(P().Millisecond, 250);
  EXPECT_EQ(P().Day, 4);
  EXPECT_EQ(P().Month, 7);
  EXPECT_EQ(P().Year, 2002);
  // The empty day stops the date, so the good month 08 is not stored either; the time before it
  // is.
  Feed("$GPZDA,101530,,08,2003,00,00");
  EXPECT_EQ(P().Hour, 10);
  EXPECT_EQ(P().Day, 4);
  EXPECT_EQ(P().Month, 7);
  // The day was stored before the bad month was met, so the date now mixes a new day with an old
  // month and year.
  Feed("$GPZDA,111530,09,x,2003,00,00");
  EXPECT_EQ(P().Day, 9);
  EXPECT_EQ(P().Month, 7);
  EXPECT_EQ(P().Year, 2002);
  Feed("$GPZDA,121530,10,11,2004");  // no zone fields: the year has no "," after it
  EXPECT_EQ(P().Day, 10);
  EXPECT_EQ(P().Month, 11);
  EXPECT_EQ(P().Year, 2002);
}

TEST_F(DecoderTest, AHandlerErrorEndsOnlyTheRestOfItsSentence) {
  // Throws something that is not a std::exception; the second handler throws one that is. Neither
  // may escape from ProcessReceived.
  rx_->OnPosition2DChange = [](TTavGPSReceiverX&, double, double) { throw 42; };
  rx_->ProcessReceived(Line(kGGA) + Line("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A"));
  // The rest of the GGA's events are dropped, but the VTG in the same chunk is still decoded and
  // reported.
  EXPECT_EQ(recorder_.Take(), (TEvents{"Speed 10.2", "Heading 54.7"}));
  EXPECT_EQ(P().Altitude, 545.4);  // stored before the events
  rx_->OnPosition2DChange = [](TTavGPSReceiverX&, double, double) {
    throw std::runtime_error("host");
  };
  EXPECT_EQ(Feed("$GPGGA,123519,4807.038,S,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), TEvents{});
  // Stored although the handler threw: a host that fails in an event still finds the new values in
  // the record.
  EXPECT_EQ(P().LatitudeDirection, cpSouth);
}

}  // namespace
}  // namespace tavgps::test
