// The satellite decoders with several talkers, on their own records: per-talker cycles, the
// used set of the GSAs of one epoch, the trailing fields of NMEA 4.10 and 4.11, and ageing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea/SentenceTable.h"
#include "support/SentenceLines.h"
#include "support/TextFormat.h"

namespace tavgps::test {
namespace {

class TCalls : public IDecoderEvents {
 public:
  std::vector<std::string> Calls;
  void SatelliteReceived(const TSatellite& s) override {
    Calls.push_back(Format("%s %d snr %d", std::string(s.TalkerId()).c_str(), s.PseudoRandomCode,
                           s.SignalToNoiseRatio));
  }
  void SatellitesReceived() override { Calls.push_back("Satellites"); }
  void Arrived(const std::string&, double) override { Calls.push_back("Arrived"); }
};

// The satellites in view as "talker prn" and "talker prn used".
std::vector<std::string> Sky(const TFixRecords& fix) {
  std::vector<std::string> out;
  for (const TSatellite* s : fix.Position.Satellites) {
    out.push_back(std::string(s->TalkerId()) + " " + std::to_string(s->PseudoRandomCode) +
                  (s->Used ? " used" : ""));
  }
  return out;
}

class GnssDecoders : public ::testing::Test {
 protected:
  TChangeMask Decode(const std::string& body) {
    return DecodeSentence(WithChecksum(body), fix_, calls_);
  }
  std::vector<std::string> Take() { return std::exchange(calls_.Calls, {}); }
  TFixRecords fix_;
  TCalls calls_;
};

using TList = std::vector<std::string>;

TEST_F(GnssDecoders, EachTalkersCycleReplacesOnlyItsOwnSatellites) {
  Decode("$GPGSV,1,1,02,02,55,130,44,05,23,060,35,1");
  Decode("$GLGSV,1,1,02,65,48,300,40,66,20,350,31,1");
  // Galileo and BeiDou reuse GPS numbers: told apart by the talker only.
  Decode("$GAGSV,1,1,02,02,28,140,37,05,66,040,45,7");
  EXPECT_EQ(Sky(fix_), (TList{"GP 2", "GP 5", "GL 65", "GL 66", "GA 2", "GA 5"}));
  EXPECT_EQ(Take(), (TList{"GP 2 snr 44", "GP 5 snr 35", "Satellites", "GL 65 snr 40",
                           "GL 66 snr 31", "Satellites", "GA 2 snr 37", "GA 5 snr 45",
                           "Satellites"}));
  // A new GLONASS cycle leaves the others; the talkers keep their first-heard order.
  Decode("$GLGSV,2,1,05,65,48,300,41,66,20,350,31,72,62,090,43,81,12,170,26,1");
  EXPECT_EQ(Sky(fix_), (TList{"GP 2", "GP 5", "GL 65", "GL 66", "GL 72", "GL 81", "GA 2", "GA 5"}));
  EXPECT_EQ(Take(), (TList{"GL 65 snr 41", "GL 66 snr 31", "GL 72 snr 43", "GL 81 snr 26"}));
  Decode("$GLGSV,2,2,05,82,35,220,37,1");
  EXPECT_EQ(Take(), (TList{"GL 82 snr 37", "Satellites"}));
  EXPECT_EQ(fix_.Position.Satellites.size(), 9u);
  EXPECT_EQ(fix_.Position.Satellites.CountOf("GL"), 5u);
  // A cycle of no satellites empties only its talker and still completes.
  Decode("$GAGSV,1,1,00,7");
  EXPECT_EQ(Take(), (TList{"Satellites"}));
  EXPECT_EQ(Sky(fix_), (TList{"GP 2", "GP 5", "GL 65", "GL 66", "GL 72", "GL 81", "GL 82"}));
}

TEST_F(GnssDecoders, AnAnnouncedSatelliteKeepsItsAddressWhileOtherTalkersFill) {
  Decode("$GPGSV,1,1,01,02,55,130,44");
  const TSatellite* first = fix_.Position.Satellites[0];
  for (int i = 0; i < 5; ++i) {
    Decode("$GLGSV,1,1,04,65,48,300,40,66,20,350,31,67,1,1,1,68,2,2,2");
    Decode("$GBGSV,1,1,01,05,14,110,27");
  }
  EXPECT_EQ(fix_.Position.Satellites[0], first);
  EXPECT_EQ(first->PseudoRandomCode, 2);
  EXPECT_EQ(first->SignalToNoiseRatio, 44);
}

TEST_F(GnssDecoders, ATalkersListStopsAtItsCapacityWithoutAnnouncing) {
  // A cycle that never starts again keeps appending, as it always has, up to nine sentences'
  // worth of satellites.
  for (int i = 0; i < 10; ++i) {
    std::string gsv = "$GPGSV,9,2,36";
    for (int n = 4 * i + 1; n <= 4 * i + 4; ++n) gsv += Format(",%d,1,1,1", n);
    Decode(gsv);
  }
  EXPECT_EQ(fix_.Position.Satellites.size(), TSatelliteSky::MaxPerTalker);
  EXPECT_EQ(Take().size(), TSatelliteSky::MaxPerTalker);
  Decode("$GLGSV,1,1,01,65,48,300,40");
  EXPECT_EQ(Take(), (TList{"GL 65 snr 40", "Satellites"}));
}

// A GSA followed by the GSVs it applies to; the satellites marked used.
struct TUsedCase {
  std::string Label;
  std::vector<std::string> Gsa;
  std::vector<std::string> Expected;
};

void PrintTo(const TUsedCase& c, std::ostream* os) { *os << c.Label; }

class UsedFlagsTest : public ::testing::TestWithParam<TUsedCase> {};

TEST_P(UsedFlagsTest, MatchBySystem) {
  TFixRecords fix;
  TCalls calls;
  for (const char* gsv : {"$GPGSV,1,1,04,02,55,130,44,05,23,060,35,40,30,200,30,70,10,10,10,1",
                          "$GLGSV,1,1,02,65,48,300,40,70,20,350,31,1",
                          "$GAGSV,1,1,02,02,28,140,37,05,66,040,45,7",
                          "$GBGSV,1,1,01,05,14,110,27,1"}) {
    DecodeSentence(WithChecksum(gsv), fix, calls);
  }
  for (const std::string& gsa : GetParam().Gsa) DecodeSentence(WithChecksum(gsa), fix, calls);
  EXPECT_EQ(Sky(fix), GetParam().Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, UsedFlagsTest,
    ::testing::Values(
        TUsedCase{"GPGSA applies to GP",
                  {"$GPGSA,A,3,02,05,70,,,,,,,,,,1.0,1.0,1.0"},
                  {"GP 2 used", "GP 5 used", "GP 40", "GP 70 used", "GL 65", "GL 70 used", "GA 2",
                   "GA 5", "GB 5"}},
        TUsedCase{"GNGSA with system ids, one per system, in a row: one set",
                  {"$GNGSA,A,3,02,,,,,,,,,,,,1.0,1.0,1.0,1", "$GNGSA,A,3,70,,,,,,,,,,,,1.0,1.0,1.0,2",
                   "$GNGSA,A,3,05,,,,,,,,,,,,1.0,1.0,1.0,3", "$GNGSA,A,3,05,,,,,,,,,,,,1.0,1.0,1.0,4"},
                  {"GP 2 used", "GP 5", "GP 40", "GP 70 used", "GL 65", "GL 70 used", "GA 2",
                   "GA 5 used", "GB 5 used"}},
        TUsedCase{"GNGSA without system id: by number range",
                  {"$GNGSA,A,3,02,40,,,,,,,,,,,1.0,1.0,1.0", "$GNGSA,A,3,65,70,,,,,,,,,,,1.0,1.0,1.0"},
                  {"GP 2 used", "GP 5", "GP 40 used", "GP 70 used", "GL 65 used", "GL 70 used",
                   "GA 2", "GA 5", "GB 5"}},
        TUsedCase{"GLGSA without system id applies to GL",
                  {"$GLGSA,A,3,65,,,,,,,,,,,,1.0,1.0,1.0"},
                  {"GP 2", "GP 5", "GP 40", "GP 70", "GL 65 used", "GL 70", "GA 2", "GA 5",
                   "GB 5"}},
        TUsedCase{"a system id not known marks nothing",
                  {"$GNGSA,A,3,02,05,,,,,,,,,,,1.0,1.0,1.0,9"},
                  {"GP 2", "GP 5", "GP 40", "GP 70", "GL 65", "GL 70", "GA 2", "GA 5", "GB 5"}}));

TEST_F(GnssDecoders, AGSAAfterAnotherSentenceStartsANewSet) {
  Decode("$GPGSV,1,1,02,02,55,130,44,05,23,060,35");
  Decode("$GAGSV,1,1,01,05,66,040,45,7");
  Decode("$GNGSA,A,3,02,,,,,,,,,,,,1.0,1.0,1.0,1");
  Decode("$GNGSA,A,3,05,,,,,,,,,,,,2.0,2.5,3.0,3");
  EXPECT_EQ(Sky(fix_), (TList{"GP 2 used", "GP 5", "GA 5 used"}));
  // The last GSA's dilutions stand.
  EXPECT_EQ(fix_.Position.PDOP, 2.0);
  EXPECT_EQ(fix_.Position.HDOP, 2.5);
  EXPECT_EQ(fix_.Position.VDOP, 3.0);
  Decode("$GNGGA,074510.00,4721.9360,N,00832.5080,E,1,12,0.8,408.0,M,47.0,M,,");
  Decode("$GNGSA,A,3,05,,,,,,,,,,,,1.0,1.0,1.0,1");
  EXPECT_EQ(Sky(fix_), (TList{"GP 2", "GP 5 used", "GA 5"}));
  // A satellite reported after the GSA takes its flag from the set at once.
  Decode("$GPGSV,1,1,01,05,23,060,35");
  EXPECT_EQ(Sky(fix_), (TList{"GP 5 used", "GA 5"}));
}

// The flags are set again only when the set changed: an unchanged set, a set that changes
// back, and satellites stored in between must all read as the set in force.
TEST_F(GnssDecoders, FlagsFollowTheSetThroughRepeatsAndReturns) {
  Decode("$GPGSV,1,1,02,02,55,130,44,05,23,060,35");
  const auto epoch = [this](const std::string& gsa) {
    Decode("$GPGGA,074510.00,4721.9360,N,00832.5080,E,1,12,0.8,408.0,M,47.0,M,,");
    Decode(gsa);
    return Sky(fix_);
  };
  EXPECT_EQ(epoch("$GPGSA,A,3,02,,,,,,,,,,,,1.0,1.0,1.0"), (TList{"GP 2 used", "GP 5"}));
  EXPECT_EQ(epoch("$GPGSA,A,3,02,,,,,,,,,,,,1.0,1.0,1.0"), (TList{"GP 2 used", "GP 5"}));
  EXPECT_EQ(epoch("$GPGSA,A,3,05,,,,,,,,,,,,1.0,1.0,1.0"), (TList{"GP 2", "GP 5 used"}));
  Decode("$GPGSV,1,1,03,02,55,130,44,05,23,060,35,07,10,200,20");
  EXPECT_EQ(Sky(fix_), (TList{"GP 2", "GP 5 used", "GP 7"}));
  EXPECT_EQ(epoch("$GPGSA,A,3,02,07,,,,,,,,,,,1.0,1.0,1.0"),
            (TList{"GP 2 used", "GP 5", "GP 7 used"}));
  EXPECT_EQ(epoch("$GPGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0"), (TList{"GP 2", "GP 5", "GP 7"}));
  EXPECT_EQ(epoch("$GPGSA,A,3,02,07,,,,,,,,,,,1.0,1.0,1.0"),
            (TList{"GP 2 used", "GP 5", "GP 7 used"}));
}

// The flags are set once a run of GSAs is read, not after each GSA: whatever reads the sky
// (operator[], a copy, iteration, a GSV's next satellite handed to a handler) sees the set of
// the GSAs so far.
TEST_F(GnssDecoders, FlagsReadWithinARunOfGsasAreTheSetSoFar) {
  Decode("$GPGSV,1,1,01,02,55,130,44,1");
  Decode("$GLGSV,1,1,01,65,48,300,40,1");
  Decode("$GNGSA,A,3,02,,,,,,,,,,,,1.0,1.0,1.0,1");
  Decode("$GNGSA,A,3,65,,,,,,,,,,,,1.0,1.0,1.0,2");
  EXPECT_EQ(Sky(fix_), (TList{"GP 2 used", "GL 65 used"}));
  const TSatelliteSky& sky = fix_.Position.Satellites;
  const auto used = [](const TSatellite* s) { return s != nullptr && s->Used; };
  // A new epoch's run: after its first GSA, GLONASS's set is empty until its own GSA.
  Decode("$GPGGA,074510.00,4721.9360,N,00832.5080,E,1,12,0.8,408.0,M,47.0,M,,");
  Decode("$GNGSA,A,3,02,,,,,,,,,,,,1.0,1.0,1.0,1");
  EXPECT_TRUE(used(sky[0]));
  EXPECT_FALSE(used(sky[1]));
  Decode("$GNGSA,A,3,65,,,,,,,,,,,,1.0,1.0,1.0,2");
  TFixRecords copy = fix_;
  EXPECT_EQ(Sky(copy), (TList{"GP 2 used", "GL 65 used"}));
  // The next epoch uses neither; read first by the GSV of another signal that finds its
  // satellite again, whose handler must see the flag of the set in force.
  struct TUsed : IDecoderEvents {
    std::vector<bool> Flags;
    void SatelliteReceived(const TSatellite& s) override { Flags.push_back(s.Used); }
    void SatellitesReceived() override {}
    void Arrived(const std::string&, double) override {}
  } events;
  Decode("$GPGGA,074511.00,4721.9360,N,00832.5080,E,1,12,0.8,408.0,M,47.0,M,,");
  Decode("$GNGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0,1");
  Decode("$GNGSA,A,3,,,,,,,,,,,,,1.0,1.0,1.0,2");
  DecodeSentence(WithChecksum("$GPGSV,1,1,01,02,55,130,30,8"), fix_, events);
  EXPECT_EQ(events.Flags, std::vector<bool>{false});
  EXPECT_EQ(Sky(fix_), (TList{"GP 2", "GL 65"}));
  EXPECT_EQ(Sky(copy), (TList{"GP 2 used", "GL 65 used"}));
}

// NMEA 4.10 and 4.11 add a field after what older receivers send; none is read as a field of
// its own sentence.
TEST_F(GnssDecoders, TrailingFieldsOfNewerReceiversAreNotMisread) {
  // GSV: the signal id after a last sentence of one group, a group with an empty signal-to-
  // noise field, and a full sentence.
  Decode("$GPGSV,3,3,09,24,80,150,50,1");
  Decode("$GLGSV,2,2,06,82,35,220,,1");
  Decode("$GAGSV,2,2,06,02,28,140,37,05,66,040,,7");
  Decode("$GBGSV,1,1,04,05,14,110,27,11,58,230,42,20,37,310,36,21,1,1,1,B");
  EXPECT_EQ(Take(), (TList{"GP 24 snr 50", "Satellites", "GL 82 snr 0", "Satellites", "GA 2 snr 37",
                           "GA 5 snr 0", "Satellites", "GB 5 snr 27", "GB 11 snr 42",
                           "GB 20 snr 36", "GB 21 snr 1", "Satellites"}));
  EXPECT_EQ(fix_.Position.Satellites.size(), 8u);
  // GSA: the system id is not the vertical dilution, and an empty one changes nothing.
  Decode("$GNGSA,A,3,,,,,,,,,,,,,1.5,0.9,1.2,4");
  EXPECT_EQ(fix_.Position.VDOP, 1.2);
  Decode("$GNGSA,A,3,,,,,,,,,,,,,1.5,0.9,,4");
  EXPECT_EQ(fix_.Position.VDOP, 0.0);
  // RMC: mode and navigational status after the variation leave its direction alone.
  EXPECT_EQ(Decode("$GNRMC,074503.00,A,4721.9360,N,00832.5080,E,10.691,152.50,060925,,,A,V"),
            chLatitude | chLongitude | chSpeed | chHeading);
  EXPECT_EQ(fix_.Position.MagneticVariationDirection, cpWest);
  EXPECT_EQ(Decode("$GNRMC,074504.00,A,4721.9360,N,00832.5080,E,10.691,152.50,060925,003.1,E,A,V"),
            0);
  EXPECT_EQ(fix_.Position.MagneticVariation, 3.1);
  EXPECT_EQ(fix_.Position.MagneticVariationDirection, cpEast);
  EXPECT_EQ(fix_.Position.Fix, 1);
}

// GSVs and timed sentences in order; the satellites left after each step.
struct TAgeingStep {
  std::string Body;
  std::vector<std::string> Expected;
};

TEST(GnssAgeing, ATalkerNotHeardForMoreThanTheLimitLosesItsSatellites) {
  TFixRecords fix;
  fix.Position.Satellites.SetAgeLimit(5000);
  TCalls calls;
  const std::string gp = "$GPGSV,1,1,01,02,55,130,44";
  const std::string gl = "$GLGSV,1,1,01,65,48,300,40";
  const TAgeingStep steps[] = {
      {gp, {"GP 2"}},  // heard before any time: counts from the first time
      {gl, {"GP 2", "GL 65"}},
      {"$GNZDA,235957.00,06,09,2025,00,00", {"GP 2", "GL 65"}},
      {gp, {"GP 2", "GL 65"}},
      {"$GNGGA,235958.00,,,,,0,00,,,,,,,", {"GP 2", "GL 65"}},
      {gp, {"GP 2", "GL 65"}},
      // Five seconds exactly is not yet too old; midnight passes in between.
      {"$GNRMC,000002.00,V,,,,,,,070925,,,N,V", {"GP 2", "GL 65"}},
      {gp, {"GP 2", "GL 65"}},
      {"$GNGLL,,,,,000002.10,V,N", {"GP 2"}},
      {gp, {"GP 2"}},
      // GLONASS comes back, in the place of a new talker.
      {gl, {"GP 2", "GL 65"}},
      // A time that goes back restarts the count rather than dropping everything.
      {"$GNGGA,000001.00,,,,,0,00,,,,,,,", {"GP 2", "GL 65"}},
      {"$GNGGA,000005.00,,,,,0,00,,,,,,,", {"GP 2", "GL 65"}},
      {"$GNGGA,000006.50,,,,,0,00,,,,,,,", {}},
      {gp, {"GP 2"}},
      // A time as sent may be far beyond a day: its hours count modulo the day.
      {"$GNGGA,2400000010.00,,,,,0,00,,,,,,,", {"GP 2"}},
      {"$GNGGA,21474836470020.00,,,,,0,00,,,,,,,", {}},
  };
  for (const TAgeingStep& step : steps) {
    DecodeSentence(WithChecksum(step.Body), fix, calls);
    EXPECT_EQ(Sky(fix), step.Expected) << step.Body;
  }
}

// Satellites with their system, number within it and signals, as "GA Galileo 3 [7:45 2:47]".
std::vector<std::string> Named(const TFixRecords& fix) {
  std::vector<std::string> out;
  for (const TSatellite* s : fix.Position.Satellites) {
    std::string text = std::string(s->TalkerId()) + " " + std::string(SystemName(s->System)) +
                       " " + std::to_string(s->SatelliteNumber) + " snr " +
                       std::to_string(s->SignalToNoiseRatio) + " [";
    for (std::size_t i = 0; i < s->SignalCount(); ++i) {
      text += Format("%s%d:%d", i ? " " : "", s->SignalAt(i).SignalId,
                     s->SignalAt(i).SignalToNoiseRatio);
    }
    out.push_back(text + "]" + (s->Used ? " used" : ""));
  }
  return out;
}

TEST_F(GnssDecoders, EachSignalsCycleReplacesOnlyThatSignalsSatellites) {
  // L1 lists three, L2 two of them, stronger for one and weaker for the other.
  Decode("$GPGSV,1,1,03,05,40,100,30,12,50,200,40,19,60,300,35,1");
  Decode("$GPGSV,1,1,02,05,40,100,33,19,,,20,6");
  EXPECT_EQ(Named(fix_), (TList{"GP GPS 5 snr 33 [1:30 6:33]", "GP GPS 12 snr 40 [1:40]",
                                "GP GPS 19 snr 35 [1:35 6:20]"}));
  const TSatellite* five = fix_.Position.Satellites[0];
  EXPECT_EQ(five->Elevation, 40) << "an empty place of another signal keeps the one known";
  // The next L1 cycle drops 12, which L2 never listed; 5 and 19 stay where they were.
  Decode("$GPGSV,1,1,02,05,41,101,31,19,61,301,36,1");
  EXPECT_EQ(Named(fix_), (TList{"GP GPS 5 snr 33 [1:31 6:33]", "GP GPS 19 snr 36 [1:36 6:20]"}));
  EXPECT_EQ(fix_.Position.Satellites[0], five) << "a satellite in view keeps its address";
  EXPECT_EQ(five->Elevation, 41);
  // An L2 cycle without 5: 5 keeps its L1 signal and SNR.
  Decode("$GPGSV,1,1,01,19,61,301,22,6");
  EXPECT_EQ(Named(fix_), (TList{"GP GPS 5 snr 31 [1:31]", "GP GPS 19 snr 36 [1:36 6:22]"}));
  // 12 comes back, into the entry it had.
  Decode("$GPGSV,1,1,03,05,41,101,31,12,50,200,40,19,61,301,36,1");
  EXPECT_EQ(fix_.Position.Satellites.size(), 3u);
  EXPECT_EQ(fix_.Position.Satellites[1], five + 1);
  // Hexadecimal signal ids, and one cycle of a signal listing none.
  Decode("$GBGSV,1,1,01,11,58,230,42,1");
  Decode("$GBGSV,1,1,01,11,58,230,44,B");
  EXPECT_EQ(Named(fix_).back(), "GB BeiDou 11 snr 44 [1:42 11:44]");
  Decode("$GBGSV,1,1,00,B");
  EXPECT_EQ(Named(fix_).back(), "GB BeiDou 11 snr 42 [1:42]");
  Decode("$GBGSV,1,1,00,1");
  EXPECT_EQ(fix_.Position.Satellites.CountOf("GB"), 0u);
}

TEST_F(GnssDecoders, ASignalIdOutOfRangeChangesNothing) {
  Decode("$GPGSV,1,1,01,05,40,100,30,1");
  const std::vector<std::string> before = Named(fix_);
  Take();
  for (const char* signal : {"G", "16", "-1", "1F", "x", "99999999999"}) {
    Decode(std::string("$GPGSV,1,1,01,07,40,100,30,") + signal);
    EXPECT_EQ(Named(fix_), before) << signal;
  }
  EXPECT_EQ(Take(), TList{});
  // Decimal ids are taken too; an empty field is no signal id.
  Decode("$GPGSV,1,1,01,07,40,100,30,12");
  Decode("$GPGSV,1,1,01,08,40,100,30,");
  EXPECT_EQ(Named(fix_), (TList{"GP GPS 5 snr 30 [1:30]", "GP GPS 7 snr 30 [12:30]",
                                "GP GPS 8 snr 30 [0:30]"}));
}

TEST_F(GnssDecoders, EverySignalOfMoreSatellitesThanFitStopsAtTheCapacity) {
  for (int signal = 0; signal < 16; ++signal) {
    for (int part = 1; part <= 12; ++part) {
      std::string gsv = Format("$GPGSV,12,%d,48", part);
      for (int n = 1; n <= 4; ++n) gsv += Format(",%d,10,10,%d", part * 4 + n, signal + 10);
      Decode(gsv + Format(",%X", signal));
    }
  }
  EXPECT_EQ(fix_.Position.Satellites.size(), TSatelliteSky::MaxPerTalker);
  const TSatellite* first = fix_.Position.Satellites[0];
  EXPECT_EQ(first->SignalCount(), 16u);
  EXPECT_EQ(first->SignalToNoiseRatio, 25);
}

// How a sentence's numbers name satellites: the GSV of each talker lists its satellite, the
// GSA (talker, system id, number) must mark it.
struct TNumberingCase {
  const char* Gsv;
  const char* Gsa;
  const char* Expected;  // the satellite as Named gives it
};

TEST(GnssNumbering, GsaAndGsvOfAnyNumberingNameOneSatellite) {
  const TNumberingCase cases[] = {
      {"$GPGSV,1,1,01,05,40,100,30", "$GNGSA,A,3,05,,,,,,,,,,,,1,1,1", "GP GPS 5"},
      {"$GPGSV,1,1,01,05,40,100,30", "$GNGSA,A,3,05,,,,,,,,,,,,1,1,1,1", "GP GPS 5"},
      {"$GPGSV,1,1,01,46,40,100,30", "$GNGSA,A,3,133,,,,,,,,,,,,1,1,1", "GP SBAS 133"},
      {"$GPGSV,1,1,01,46,40,100,30", "$GPGSA,A,3,46,,,,,,,,,,,,1,1,1", "GP SBAS 133"},
      {"$GPGSV,1,1,01,133,40,100,30", "$GNGSA,A,3,46,,,,,,,,,,,,1,1,1,1", "GP SBAS 133"},
      {"$GLGSV,1,1,01,72,40,100,30", "$GNGSA,A,3,72,,,,,,,,,,,,1,1,1", "GL GLONASS 8"},
      {"$GLGSV,1,1,01,72,40,100,30", "$GNGSA,A,3,08,,,,,,,,,,,,1,1,1,2", "GL GLONASS 8"},
      {"$GLGSV,1,1,01,08,40,100,30", "$GLGSA,A,3,72,,,,,,,,,,,,1,1,1", "GL GLONASS 8"},
      {"$GAGSV,1,1,01,03,40,100,30", "$GNGSA,A,3,303,,,,,,,,,,,,1,1,1", "GA Galileo 3"},
      {"$GAGSV,1,1,01,303,40,100,30", "$GNGSA,A,3,03,,,,,,,,,,,,1,1,1,3", "GA Galileo 3"},
      {"$BDGSV,1,1,01,08,40,100,30", "$BDGSA,A,3,208,,,,,,,,,,,,1,1,1,4", "BD BeiDou 8"},
      {"$GBGSV,1,1,01,08,40,100,30", "$GNGSA,A,3,208,,,,,,,,,,,,1,1,1", "GB BeiDou 8"},
      {"$GBGSV,1,1,01,08,40,100,30", "$GNGSA,A,3,408,,,,,,,,,,,,1,1,1", "GB BeiDou 8"},
      {"$GBGSV,1,1,01,408,40,100,30", "$GBGSA,A,3,08,,,,,,,,,,,,1,1,1", "GB BeiDou 8"},
      {"$GNGSV,1,1,01,225,40,100,30", "$GNGSA,A,3,25,,,,,,,,,,,,1,1,1,4", "GN BeiDou 25"},
      {"$GQGSV,1,1,01,02,40,100,30", "$GNGSA,A,3,194,,,,,,,,,,,,1,1,1", "GQ QZSS 2"},
      {"$GPGSV,1,1,01,194,40,100,30", "$GNGSA,A,3,02,,,,,,,,,,,,1,1,1,5", "GP QZSS 2"},
      {"$QZGSV,1,1,01,194,40,100,30", "$GNGSA,A,3,02,,,,,,,,,,,,1,1,1,5", "QZ QZSS 2"},
      {"$GIGSV,1,1,01,07,40,100,30", "$GNGSA,A,3,07,,,,,,,,,,,,1,1,1,6", "GI NavIC 7"},
      {"$GPGSV,1,1,01,99,40,100,30", "$GPGSA,A,3,99,,,,,,,,,,,,1,1,1", "GP  99"},
  };
  for (const TNumberingCase& c : cases) {
    TFixRecords fix;
    TCalls calls;
    DecodeSentence(WithChecksum(c.Gsv), fix, calls);
    DecodeSentence(WithChecksum(c.Gsa), fix, calls);
    ASSERT_EQ(fix.Position.Satellites.size(), 1u) << c.Gsv;
    EXPECT_EQ(Named(fix).front(), std::string(c.Expected) + " snr 30 [0:30] used")
        << c.Gsv << " " << c.Gsa;
    // The number as received stays as received.
    const std::string gsv = c.Gsv;
    EXPECT_EQ(fix.Position.Satellites[0]->PseudoRandomCode,
              std::stoi(gsv.substr(14, gsv.find(',', 14) - 14)));
  }
  // A GSA of another system or numbering marks nothing of it.
  TFixRecords fix;
  TCalls calls;
  DecodeSentence(WithChecksum("$GBGSV,1,1,01,08,40,100,30"), fix, calls);
  DecodeSentence(WithChecksum("$GNGSA,A,3,08,,,,,,,,,,,,1,1,1"), fix, calls);
  EXPECT_FALSE(fix.Position.Satellites[0]->Used) << "08 without a system id is GPS 8";
}

TEST(GnssAgeing, ATalkerGoesOnlyWhenItMissedItsOwnCadence) {
  TFixRecords fix;
  fix.Position.Satellites.SetAgeLimit(5000);
  TCalls calls;
  const auto at = [&](int second) {
    DecodeSentence(WithChecksum(Format("$GNGGA,12%02d%02d.00,,,,,0,00,,,,,,,", second / 60,
                                       second % 60)),
                   fix, calls);
  };
  const std::string gp = "$GPGSV,1,1,01,02,55,130,44";
  const std::string gl = "$GLGSV,1,1,01,65,48,300,40";
  // Once a minute, from the start: nothing ages while no cadence is known.
  for (int second = 0; second <= 240; ++second) {
    at(second);
    if (second % 60 == 0 && second < 240) {
      DecodeSentence(WithChecksum(gp), fix, calls);
      DecodeSentence(WithChecksum(gl), fix, calls);
    }
    EXPECT_EQ(Sky(fix), (TList{"GP 2", "GL 65"})) << second;
  }
  // Three minutes after its last cycle, a talker of a one-minute cadence has missed three.
  for (int second = 241; second <= 365; ++second) {
    at(second);
    EXPECT_EQ(Sky(fix).size(), second <= 180 + 3 * 60 ? 2u : 0u) << second;
  }
  // A talker heard once beside one of a one-second cadence goes by that one: the least wait.
  TFixRecords quick;
  quick.Position.Satellites.SetAgeLimit(5000);
  for (int second = 0; second <= 12; ++second) {
    DecodeSentence(WithChecksum(Format("$GNGGA,1300%02d.00,,,,,0,00,,,,,,,", second)), quick,
                   calls);
    DecodeSentence(WithChecksum(gp), quick, calls);
    if (second == 1) DecodeSentence(WithChecksum(gl), quick, calls);
    EXPECT_EQ(Sky(quick).size(), second >= 1 && second <= 6 ? 2u : 1u) << second;
  }
}

TEST(GnssAgeing, WithoutALimitNothingAges) {
  TFixRecords fix;
  TCalls calls;
  DecodeSentence(WithChecksum("$GPGSV,1,1,01,02,55,130,44"), fix, calls);
  DecodeSentence(WithChecksum("$GPGGA,120000.00,,,,,0,00,,,,,,,"), fix, calls);
  DecodeSentence(WithChecksum("$GPGGA,180000.00,,,,,0,00,,,,,,,"), fix, calls);
  EXPECT_EQ(Sky(fix), (TList{"GP 2"}));
}

}  // namespace
}  // namespace tavgps::test
