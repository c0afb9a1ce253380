/*
 * Feeds AAM, RMB, BWC and MSS sentences to the decoder and checks the events they raise and the
 * values they leave behind. Feed gives the events of one sentence, while Navigation() and Status()
 * carry values over to the next. The steps within a test therefore depend on their order.
 */
#include "support/DecoderFixture.h"

namespace tavgps::test {
namespace {

TEST_F(DecoderTest, AAMRaisesArrivalWhenEitherFlagIsSet) {
  EXPECT_EQ(Feed("$GPAAM,A,A,0.10,N,WPTNME"), TEvents{"Arrival WPTNME 0.1"});
  EXPECT_EQ(Feed("$GPAAM,V,A,0.10,N,WPTNME"), TEvents{"Arrival WPTNME 0.1"});
  // The flags are read without regard to case: a counts as set, v as not.
  EXPECT_EQ(Feed("$GPAAM,a,v,0.25,N,HOME"), TEvents{"Arrival HOME 0.25"});
  EXPECT_EQ(Feed("$GPAAM,V,V,0.10,N,WPTNME"), TEvents{});
  // A radius that cannot be read does not hold the event back; it is reported as 0.
  EXPECT_EQ(Feed("$GPAAM,A,V,1.2.3,N,WPTNME"), TEvents{"Arrival WPTNME 0"});
}

TEST_F(DecoderTest, RMBStoresTheLegAndRaisesArrival) {
  // -1 means that no range has been received yet, which 0.0 could not express.
  EXPECT_EQ(rx_->Navigation().DestinationRange, -1.0);
  EXPECT_EQ(Feed("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V"), TEvents{});
  // A reference to the live record, so the later checks see each new sentence.
  const TNavigationInfo& n = rx_->Navigation();
  EXPECT_EQ(n.CrossTrackError, 0.66);
  EXPECT_EQ(n.SteerDirection, 1);
  EXPECT_EQ(n.OriginWaypoint, "003");
  EXPECT_EQ(n.DestinationWaypoint, "004");
  EXPECT_EQ(n.DestinationRange, 1.3);
  EXPECT_EQ(n.DestinationBearing, 52.5);
  EXPECT_EQ(n.ClosingVelocity, 0.5);
  EXPECT_EQ(Feed("$GPRMB,A,1.2.3,r,,005,4917.24,N,12309.57,W,,052.5,000.5,A"),
            TEvents{"Arrival 005 0"});
  EXPECT_EQ(n.CrossTrackError, 0.66);  // unreadable: kept
  EXPECT_EQ(n.SteerDirection, 2);
  EXPECT_EQ(n.OriginWaypoint, "");     // stored as peeked
  EXPECT_EQ(n.DestinationRange, 0.0);  // empty reads 0.0
  Feed("$GPRMB,A,0.66,,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V,A");
  EXPECT_EQ(n.SteerDirection, 0);
}

TEST_F(DecoderTest, AnAAMAndAnRMBInOneChunkRaiseArrivalTwice) {
  rx_->ProcessReceived(Line("$GPAAM,A,A,0.10,N,004") +
                       Line("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,A"));
  // AAM passes on its radius of 0.10; RMB reports 0 although its range field says 1.3.
  EXPECT_EQ(recorder_.Take(), (TEvents{"Arrival 004 0.1", "Arrival 004 0"}));
}

TEST_F(DecoderTest, BWCReplacesTheDestinationWithoutEvents) {
  Feed("$GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V");
  EXPECT_EQ(Feed("$GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,EGLM,A"),
            TEvents{});
  const TNavigationInfo& n = rx_->Navigation();
  EXPECT_EQ(n.DestinationWaypoint, "EGLM");
  EXPECT_EQ(n.DestinationBearing, 213.8);
  EXPECT_EQ(n.DestinationBearingMagnetic, 218.0);
  EXPECT_EQ(n.DestinationRange, 4.6);
  // BWC does not touch the origin, so it is still the one from the RMB.
  EXPECT_EQ(n.OriginWaypoint, "003");
  Feed("$GPBWC,220516,5130.02,N,00046.34,W,213.8,T,218.0,M,0004.6,N,WP2");  // id last
  EXPECT_EQ(n.DestinationWaypoint, "WP2");
}

TEST_F(DecoderTest, MSSReadsTheBitRateOnlyWhenAChannelFollows) {
  Feed("$GPMSS,55,27,318.0,100,1");
  const TReceiverStatus& s = rx_->Status();
  EXPECT_EQ(s.BeaconSignalStrength, 55.0);
  EXPECT_EQ(s.BeaconSignalToNoise, 27.0);
  EXPECT_EQ(s.BeaconFrequency, 318.0);
  EXPECT_EQ(s.BeaconBitRate, 100.0);
  // Here 200 is the last field with no comma after it, so the rate reads 0.0; the unreadable
  // strength keeps its 55.
  Feed("$GPMSS,1.2.3,28,319.0,200");
  EXPECT_EQ(s.BeaconSignalStrength, 55.0);
  EXPECT_EQ(s.BeaconSignalToNoise, 28.0);
  EXPECT_EQ(s.BeaconBitRate, 0.0);
}

}  // namespace
}  // namespace tavgps::test
