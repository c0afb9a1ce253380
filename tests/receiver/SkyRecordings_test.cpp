// The recordings of scripts/make_sky_recordings.py, epoch by epoch: every epoch shows the sky
// its sentences describe, whatever numbering, signals and cadence the receiver has.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/DataFiles.h"
#include "support/TestReceiver.h"

namespace tavgps::test {
namespace {

struct TSkyCase {
  const char* Recording;
  const char* Talkers;
  std::map<std::string, int> InView;  // per system
  int Used;
};

void PrintTo(const TSkyCase& c, std::ostream* os) { *os << c.Recording << " " << c.Talkers; }

class SkyRecordingTest : public ::testing::TestWithParam<TSkyCase> {};

TEST_P(SkyRecordingTest, EveryEpochShowsItsWholeSky) {
  const std::string data = ReadDataFile(GetParam().Recording);
  ASSERT_FALSE(data.empty());
  auto rx = MakeReceiver();
  rx->SetTalkers(GetParam().Talkers);
  int epochs = 0;
  // An epoch ends where the next RMC starts.
  for (std::size_t at = 0; at < data.size();) {
    std::size_t next = data.find("$GNRMC", at + 1);
    if (next == std::string::npos) next = data.size();
    rx->ProcessReceived(std::string_view(data).substr(at, next - at));
    at = next;
    std::map<std::string, int> inView;
    int used = 0;
    for (const TSatellite* s : rx->Satellites()) {
      ++inView[std::string(SystemName(s->System))];
      used += s->Used;
    }
    EXPECT_EQ(inView, GetParam().InView) << "epoch " << epochs;
    EXPECT_EQ(used, GetParam().Used) << "epoch " << epochs;
    ++epochs;
  }
  EXPECT_GE(epochs, 30);
}

INSTANTIATE_TEST_SUITE_P(
    Recordings, SkyRecordingTest,
    ::testing::Values(
        TSkyCase{"sky_dual_band.nmea", "*", {{"GPS", 13}, {"GLONASS", 6}, {"Galileo", 8}, {"BeiDou", 6}}, 17},
        TSkyCase{"sky_numbering.nmea", "*", {{"GPS", 9}, {"GLONASS", 5}, {"Galileo", 5}, {"BeiDou", 6}}, 18},
        TSkyCase{"sky_slow_gsv.nmea", "*", {{"GPS", 8}, {"GLONASS", 6}}, 9},
        // The sky no longer depends on how many talkers are accepted.
        TSkyCase{"sky_slow_gsv.nmea", "GP,GL,GN", {{"GPS", 8}, {"GLONASS", 6}}, 9},
        // GP alone: the GN sentences (times and GSAs) are not accepted.
        TSkyCase{"sky_slow_gsv.nmea", "GP", {{"GPS", 8}}, 0}));

TEST(SkyRecording, ADualBandSatelliteHasTheStrongestOfItsSignals) {
  const std::string data = ReadDataFile("sky_dual_band.nmea");
  auto rx = MakeReceiver();
  rx->SetTalkers("*");
  rx->ProcessReceived(data);
  // GPS 5: L1 C/A 26 dB-Hz, L2 CL 29; BeiDou 6: B1I and B2I (id B, one below).
  const TSatellite* gps5 = nullptr;
  const TSatellite* beidou6 = nullptr;
  for (const TSatellite* s : rx->Satellites()) {
    if (s->System == gsGPS && s->SatelliteNumber == 5) gps5 = s;
    if (s->System == gsBeiDou && s->SatelliteNumber == 6) beidou6 = s;
  }
  ASSERT_TRUE(gps5 && beidou6);
  ASSERT_EQ(gps5->SignalCount(), 2u);
  EXPECT_EQ(gps5->SignalAt(0).SignalId, 1);
  EXPECT_EQ(gps5->SignalAt(1).SignalId, 6);
  EXPECT_EQ(gps5->SignalToNoiseRatio, gps5->SignalAt(1).SignalToNoiseRatio);
  EXPECT_EQ(gps5->SignalAt(1).SignalToNoiseRatio, gps5->SignalAt(0).SignalToNoiseRatio + 3);
  ASSERT_EQ(beidou6->SignalCount(), 2u);
  EXPECT_EQ(beidou6->SignalAt(1).SignalId, 11);
  EXPECT_EQ(beidou6->SignalToNoiseRatio, beidou6->SignalAt(0).SignalToNoiseRatio);
  // The first interface's count: one per satellite.
  EXPECT_EQ(rx->GetSatellitesInViewCount(), 33);
}

}  // namespace
}  // namespace tavgps::test
