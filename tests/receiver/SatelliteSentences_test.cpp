#include "support/DecoderFixture.h"

namespace tavgps::test {
namespace {

const std::string kCycle = Line("$GPGSV,3,1,09,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45") +
                           Line("$GPGSV,3,2,09,15,05,100,,17,60,200,30,19,10,010,12,22,33,300,44") +
                           Line("$GPGSV,3,3,09,24,80,150,50");

TEST_F(DecoderTest, AGSVCycleRebuildsTheListAndReportsItOnce) {
  rx_->ProcessReceived(kCycle);
  EXPECT_EQ(recorder_.Take(),
            (TEvents{"Satellite 1 40 83 46", "Satellite 2 17 308 41", "Satellite 12 7 344 39",
                     "Satellite 14 22 228 45", "Satellite 15 5 100 0", "Satellite 17 60 200 30",
                     "Satellite 19 10 10 12", "Satellite 22 33 300 44", "Satellite 24 80 150 50",
                     "Satellites"}));
  ASSERT_EQ(P().Satellites.size(), 9u);
  // The group order is prn, elevation, azimuth, snr.
  EXPECT_EQ(P().Satellites[0]->PseudoRandomCode, 1);
  EXPECT_EQ(P().Satellites[0]->Elevation, 40);
  EXPECT_EQ(P().Satellites[0]->Azimuth, 83);
  EXPECT_EQ(P().Satellites[0]->SignalToNoiseRatio, 46);
  rx_->ProcessReceived(kCycle);
  EXPECT_EQ(P().Satellites.size(), 9u);
}

TEST_F(DecoderTest, AGSVCycleWithoutItsFirstSentenceAppendsToTheOldList) {
  rx_->ProcessReceived(kCycle);
  Feed("$GPGSV,2,2,05,30,10,010,12");
  EXPECT_EQ(P().Satellites.size(), 10u);
  EXPECT_EQ(P().Satellites[9]->PseudoRandomCode, 30);
}

TEST_F(DecoderTest, ASingleSentenceCycleWithoutGroupsEmptiesTheList) {
  rx_->ProcessReceived(kCycle);
  EXPECT_EQ(Feed("$GPGSV,1,1,00"), TEvents{});
  EXPECT_TRUE(P().Satellites.empty());
}

TEST_F(DecoderTest, GSVGroupsNeedThreeCommasAndMayBeEmpty) {
  // A group without a satellite number (the padding of a last sentence) is no satellite.
  EXPECT_EQ(Feed("$GPGSV,1,1,02,,,,,07,79,048,42"),
            (TEvents{"Satellite 7 79 48 42", "Satellites"}));
  // Other unreadable numbers read 0; an unreadable satellite number is none, and a cycle of
  // none completes nothing.
  EXPECT_EQ(Feed("$GPGSV,1,1,01,08,x,1.5,"), (TEvents{"Satellite 8 0 0 0", "Satellites"}));
  EXPECT_EQ(Feed("$GPGSV,1,1,01,x,79,1.5,"), TEvents{});
  EXPECT_TRUE(P().Satellites.empty());
  // Padded with a signal id after it, as NMEA 4.10 receivers send; 0 is no number either.
  EXPECT_EQ(Feed("$GPGSV,1,1,03,07,79,048,42,00,10,100,30,,,,,,,,,1"),
            (TEvents{"Satellite 7 79 48 42", "Satellites"}));
  EXPECT_EQ(P().Satellites.size(), 1u);
}

TEST_F(DecoderTest, GSVNumbersAreComparedAsText) {
  EXPECT_EQ(Feed("$GPGSV,01,1,01,07,79,048,42"), TEvents{"Satellite 7 79 48 42"});
  EXPECT_EQ(Feed("$GPGSV,1,01,01,08,79,048,42"), TEvents{"Satellite 8 79 48 42"});
  EXPECT_EQ(P().Satellites.size(), 1u);  // "01" is read as 1 and starts the list again
}

TEST_F(DecoderTest, AnUnreadableGSVNumberChangesNothing) {
  rx_->ProcessReceived(kCycle);
  EXPECT_EQ(Feed("$GPGSV,1,x,01,07,79,048,42"), TEvents{});
  EXPECT_EQ(Feed("$GPGSV,1,,01,07,79,048,42"), TEvents{});
  EXPECT_EQ(P().Satellites.size(), 9u);
}

TEST_F(DecoderTest, AFailingSatelliteHandlerStopsItsSentence) {
  int calls = 0;
  rx_->OnSatelliteReceive = [&](TTavGPSReceiverX&, const TSatellite&) {
    if (++calls == 2) throw std::runtime_error("host");
  };
  EXPECT_EQ(Feed("$GPGSV,1,1,03,01,40,083,46,02,17,308,41,12,07,344,39"), TEvents{});
  EXPECT_EQ(P().Satellites.size(), 2u);
  EXPECT_EQ(calls, 2);
}

TEST_F(DecoderTest, GSAStoresModeAndDilutions) {
  Feed("$GPGSA,M,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
  EXPECT_EQ(P().Mode1, 2);
  EXPECT_EQ(P().Mode2, 3);
  EXPECT_EQ(P().PDOP, 2.5);
  EXPECT_EQ(P().HDOP, 1.3);
  EXPECT_EQ(P().VDOP, 2.1);
  EXPECT_TRUE(P().Satellites.empty());
  Feed("$GPGSA,m,x,04,05,,09,12,,,24,,,,,1.2.3,1.4,");
  EXPECT_EQ(P().Mode1, 1);  // compared without upper-casing
  EXPECT_EQ(P().Mode2, 3);
  EXPECT_EQ(P().PDOP, 2.5);
  EXPECT_EQ(P().HDOP, 1.4);
  EXPECT_EQ(P().VDOP, 0.0);  // empty reads 0.0
  Feed("$GPGSA,A,2,,,,,,,,,,,,,3.5,2.5,1.5,1");  // a system id after the dilutions
  EXPECT_EQ(P().Mode1, 1);
  EXPECT_EQ(P().Mode2, 2);
  EXPECT_EQ(P().VDOP, 1.5);
}

}  // namespace
}  // namespace tavgps::test
