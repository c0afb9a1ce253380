// GNS, GST, HDT, THS, TXT and GBS through the component: GNS raises what GGA would, the
// queries read the records, and the talker and type filters apply to the new sentences too.
#include <string>
#include <vector>

#include "support/DecoderFixture.h"

namespace tavgps::test {
namespace {

// Accepts every talker, because the sentences here come from GN, IN and HE as well as GP; a test
// that needs a narrower filter sets it itself.
class ReceiverSentencesTest : public DecoderTest {
 protected:
  ReceiverSentencesTest() { rx_->SetTalkers("*"); }
};

TEST_F(ReceiverSentencesTest, GnsRaisesTheEventsGgaWould) {
  // Each GNS stands beside the GGA that says the same: modes AA, DA and NN match the quality
  // digits 1, 2 and 0. The rows depend on their order, since events come from changes: the second
  // changes only the time, the third the position, altitude and quality, the fourth the
  // hemispheres, and the last loses the fix.
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"$GNGNS,123519,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,,V",
       "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
      {"$GNGNS,123520,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,,V",
       "$GNGGA,123520,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"},
      {"$GNGNS,123521,4807.039,N,01131.000,E,DA,08,0.9,546.0,46.9,,,V",
       "$GNGGA,123521,4807.039,N,01131.000,E,2,08,0.9,546.0,M,46.9,M,,"},
      {"$GNGNS,123522,4807.039,S,01131.000,W,DA,08,0.9,546.0,46.9,,,V",
       "$GNGGA,123522,4807.039,S,01131.000,W,2,08,0.9,546.0,M,46.9,M,,"},
      {"$GNGNS,123523,,,,,NN,00,99.99,,,,,V", "$GNGGA,123523,,,,,0,00,99.99,,M,,M,,"},
  };
  // A second receiver hears only the GGA form, so that neither sentence type can alter the state
  // the other is judged by.
  std::unique_ptr<TTavGPSReceiverX> byGga = MakeReceiver();
  byGga->SetTalkers("*");
  TEventRecorder ggaEvents(*byGga);
  for (const auto& [gns, gga] : pairs) {
    const TEvents seen = Feed(gns);
    // Clears what was recorded before this row, so that the comparison sees the events of this GGA
    // alone.
    ggaEvents.Take();
    byGga->ProcessReceived(Line(gga));
    EXPECT_EQ(seen, ggaEvents.Take()) << gns;
    EXPECT_EQ(rx_->IsFix(), byGga->IsFix()) << gns;
    EXPECT_EQ(rx_->GetAltitude(), byGga->GetAltitude()) << gns;
    EXPECT_EQ(rx_->GetLatitudeAsDecimalDegrees(), byGga->GetLatitudeAsDecimalDegrees()) << gns;
  }
  // The no-fix kept the position and read its empty altitude as 0, as GGA does: the fix again
  // is a change of altitude alone.
  EXPECT_EQ(Feed("$GNGNS,123524,4807.039,S,01131.000,W,AA,08,0.9,546.0,46.9,,,V"),
            (TEvents{"3D -48.11731667 -11.51666667 546", "Altitude 546"}));
}

// The mode field has one letter per satellite system, and the fix quality is derived from them
// together: RRN gives 4 although its last letter is N, and only when all are N, as in NNN, does
// the fix become 0.
TEST_F(ReceiverSentencesTest, ANoFixGnsLeavesNoStaleFix) {
  EXPECT_EQ(rx_->GetPositionModes(), "");
  Feed("$GNGNS,191517.00,5222.38591,N,00453.55459,E,RRN,13,0.92,2.1,46.9,1.0,0120,S");
  EXPECT_EQ(rx_->IsFix(), 4);
  EXPECT_EQ(rx_->GetPositionModes(), "RRN");
  EXPECT_EQ(rx_->GetAltitude(), 2.1) << "altitude from GNS, not left at 0";
  EXPECT_EQ(rx_->GetSatelliteCount(), 13);
  // The position fields are empty here, yet the sentence must still be applied: skipping it would
  // leave quality 4 and 13 satellites from the one before.
  Feed("$GNGNS,191518.00,,,,,NNN,00,99.99,,,,,V");
  EXPECT_EQ(rx_->IsFix(), 0);
  EXPECT_EQ(rx_->GetPositionModes(), "NNN");
  EXPECT_EQ(rx_->GetSatelliteCount(), 0);
  Feed("$GNGNS,191519.00,5222.38591,N,00453.55459,E,EN,05,2.0,2.1,46.9,,,S");
  EXPECT_EQ(rx_->IsFix(), 6) << "estimated";
}

TEST_F(ReceiverSentencesTest, QueriesBeforeAndAfterTheirSentences) {
  // Reading through a const reference also makes the compiler check that these queries leave the
  // receiver unchanged.
  const TTavGPSReceiverX& r = *rx_;
  // Before its sentence arrives a figure reads -1, which no real error or heading can be; texts
  // read empty, and the satellite number and text count read 0.
  EXPECT_EQ(r.GetPseudorangeRms(), -1.0);
  EXPECT_EQ(r.GetErrorEllipseOrientation(), -1.0);
  EXPECT_EQ(r.GetAltitudeError(), -1.0);
  EXPECT_EQ(r.GetTrueHeading(), -1.0);
  EXPECT_EQ(r.GetTrueHeadingSource(), "");
  EXPECT_EQ(r.GetTrueHeadingMode(), "");
  EXPECT_EQ(r.GetReceiverText(), "");
  EXPECT_EQ(r.GetReceiverTextCount(), 0);
  EXPECT_EQ(r.GetFaultLatitudeError(), -1.0);
  EXPECT_EQ(r.GetFaultSatellite(), 0);
  EXPECT_EQ(r.GetFaultBiasDeviation(), -1.0);

  // None of them raises an event: they change no position, speed or heading.
  EXPECT_EQ(Feed("$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031"), TEvents{});
  EXPECT_EQ(Feed("$INTHS,77.52,E"), TEvents{});
  // The first two fields say how many parts the message has and which one this is. The leading
  // space of the second part must survive, as it is what separates the two in the joined text
  // below.
  EXPECT_EQ(Feed("$GPTXT,02,01,02,HW UBX-M8030"), TEvents{});
  EXPECT_EQ(Feed("$GPTXT,02,02,02, FWVER=SPG 3.01"), TEvents{});
  EXPECT_EQ(Feed("$GPGBS,015509.00,0.031,0.186,0.219,19,0.000,0.354,6.972"), TEvents{});
  EXPECT_EQ(r.GetPseudorangeRms(), 0.006);
  EXPECT_EQ(r.GetErrorEllipseMajor(), 0.023);
  EXPECT_EQ(r.GetErrorEllipseMinor(), 0.020);
  EXPECT_EQ(r.GetErrorEllipseOrientation(), 273.6);
  EXPECT_EQ(r.GetLatitudeError(), 0.023);
  EXPECT_EQ(r.GetLongitudeError(), 0.020);
  EXPECT_EQ(r.GetAltitudeError(), 0.031);
  EXPECT_EQ(r.GetTrueHeading(), 77.52);
  EXPECT_EQ(r.GetTrueHeadingSource(), "THS");
  EXPECT_EQ(r.GetTrueHeadingMode(), "E");
  EXPECT_EQ(r.GetHeading(), 0.0) << "the course over ground is another figure";
  EXPECT_EQ(r.GetReceiverText(), "HW UBX-M8030 FWVER=SPG 3.01");
  // Counts whole messages, not sentences: two parts make one.
  EXPECT_EQ(r.GetReceiverTextCount(), 1);
  EXPECT_EQ(r.GetFaultLatitudeError(), 0.031);
  EXPECT_EQ(r.GetFaultLongitudeError(), 0.186);
  EXPECT_EQ(r.GetFaultAltitudeError(), 0.219);
  EXPECT_EQ(r.GetFaultSatellite(), 19);
  EXPECT_EQ(r.GetFaultProbability(), 0.0);
  EXPECT_EQ(r.GetFaultBias(), 0.354);
  EXPECT_EQ(r.GetFaultBiasDeviation(), 6.972);

  // HDT and THS feed the same heading and the later sentence wins. HDT carries no mode, so the E
  // left by THS must be cleared.
  Feed("$HEHDT,274.07,T");
  EXPECT_EQ(r.GetTrueHeading(), 274.07);
  EXPECT_EQ(r.GetTrueHeadingSource(), "HDT");
  EXPECT_EQ(r.GetTrueHeadingMode(), "");
  // Mode V overrules the number sent with it: 274.10 is not reported, while the mode stays
  // readable to tell why.
  Feed("$INTHS,274.10,V");
  EXPECT_EQ(r.GetTrueHeading(), -1.0) << "not valid: no heading";
  EXPECT_EQ(r.GetTrueHeadingMode(), "V");
}

TEST_F(ReceiverSentencesTest, TalkerAndTypeFiltersApply) {
  rx_->SetTalkers("GP");
  Feed("$GNGNS,123519,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,,V");
  EXPECT_EQ(rx_->GetPositionModes(), "") << "GN is not admitted";
  Feed("$HEHDT,274.07,T");
  EXPECT_EQ(rx_->GetTrueHeading(), -1.0);

  // Opens the talker filter again, so that what is dropped from here on is dropped for its type
  // alone.
  rx_->SetTalkers("*");
  // The type is matched whatever the talker: switching GPGNS off also stops the GNGNS sentence
  // below.
  rx_->SetCommands(TNMEACommands::All().Without(GPGNS).Without(GPTXT));
  Feed("$GNGNS,123519,4807.038,N,01131.000,E,AA,08,0.9,545.4,46.9,,,V");
  Feed("$GPTXT,01,01,02,filtered");
  Feed("$GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031");
  EXPECT_EQ(rx_->GetPositionModes(), "");
  EXPECT_EQ(rx_->GetReceiverTextCount(), 0);
  EXPECT_EQ(rx_->GetPseudorangeRms(), 0.006) << "GST is still on";
  const TInputStatistics stats = rx_->InputStatistics();
  // The GNS and the TXT just fed. The two sentences refused earlier for their talker are not
  // counted here, or this would be 4.
  EXPECT_EQ(stats.FilteredByType, 2u);
}

}  // namespace
}  // namespace tavgps::test
