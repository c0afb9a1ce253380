// The component with several talkers: the setting, and the bundled multi-GNSS recording
// (GN position sentences, one GNGSA per system, GSV per constellation, GLONASS lost at second 90)
// decoded whatever the chunking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/DataFiles.h"
#include "support/ErrorText.h"
#include "support/EventRecorder.h"
#include "support/SentenceLines.h"
#include "support/TestReceiver.h"

namespace tavgps::test {
namespace {

using TList = std::vector<std::string>;

TEST(TalkersSetting, DefaultsToGPAndKeepsTheNormalisedList) {
  auto rx = MakeReceiver();
  EXPECT_EQ(rx->Talkers(), "GP");
  rx->SetTalkers("GP, GN ,GL");
  EXPECT_EQ(rx->Talkers(), "GL,GN,GP");
  rx->SetTalkers("*");
  EXPECT_EQ(rx->Talkers(), "*");
}

TEST(TalkersSetting, AnInvalidListIsRefusedAndChangesNothing) {
  auto rx = MakeReceiver();
  rx->SetTalkers("GN,GP");
  for (const char* text : {"", "G,P", "gp", "GPS", "GP,", ",GP", "*,GP", "GP,*", "PG", "G1,G-"}) {
    EXPECT_EQ(ErrorOf([&] { rx->SetTalkers(text); }),
              std::string("Invalid talker list \"") + text +
                  "\": give two-letter talker identifiers separated by commas, or *.");
    EXPECT_EQ(rx->Talkers(), "GN,GP") << text;
  }
  // Still in force: GN is accepted, GL is not.
  EXPECT_TRUE(rx->IsSentenceAccepted(WithChecksum("$GNGGA,1")));
  EXPECT_FALSE(rx->IsSentenceAccepted(WithChecksum("$GLGSV,1")));
}

TEST(TalkersSetting, AnAnnouncedSatelliteStaysValidWhileItsHandlerFeedsOtherTalkers) {
  auto rx = MakeReceiver();
  rx->SetTalkers("*");
  TList seen;
  bool nested = false;
  rx->OnSatelliteReceive = [&](TTavGPSReceiverX& r, const TSatellite& s) {
    if (!nested) {
      nested = true;
      // Other talkers' cycles arrive while the handler holds the satellite.
      r.ProcessReceived(Line("$GLGSV,1,1,04,65,48,300,40,66,20,350,31,67,1,1,1,68,2,2,2,1") +
                        Line("$GAGSV,1,1,02,02,28,140,37,05,66,040,45,7"));
      nested = false;
    }
    seen.push_back(std::string(s.TalkerId()) + " " + std::to_string(s.PseudoRandomCode) + " " +
                   std::to_string(s.SignalToNoiseRatio));
  };
  rx->ProcessReceived(Line("$GPGSV,1,1,01,02,55,130,44,1"));
  EXPECT_EQ(seen, (TList{"GL 65 40", "GL 66 31", "GL 67 1", "GL 68 2", "GA 2 37", "GA 5 45",
                         "GP 2 44"}));
  EXPECT_EQ(rx->GetSatellitesInViewCount(), 7);
}

// A component that accepts every talker, with its events recorded.
struct TModern {
  std::unique_ptr<TTavGPSReceiverX> Rx = MakeReceiver();
  TEventRecorder Recorder{*Rx};
  explicit TModern(const char* talkers = "*") { Rx->SetTalkers(talkers); }
  void FeedInChunks(std::string_view data, std::size_t size) {
    for (std::size_t at = 0; at < data.size(); at += size) Rx->ProcessReceived(data.substr(at, size));
  }
};

// The satellites in view as "talker prn snr" with "used" when in the GSA set.
TList Sky(const TTavGPSReceiverX& rx) {
  TList out;
  for (const TSatellite& s : rx.SatellitesSnapshot()) {
    out.push_back(std::string(s.TalkerId()) + " " + std::to_string(s.PseudoRandomCode) + " " +
                  std::to_string(s.SignalToNoiseRatio) + (s.Used ? " used" : ""));
  }
  return out;
}

// The whole of the last epoch, as its sentences state it.
void ExpectLastEpoch(const TTavGPSReceiverX& rx) {
  const TGPSPosition& p = rx.Position();
  EXPECT_EQ(p.LatitudeDegree, 47);
  EXPECT_EQ(p.LatitudeMinute, 21);
  EXPECT_NEAR(p.LatitudeSecond, 32.475, 1e-9);
  EXPECT_EQ(p.LatitudeDirection, cpNorth);
  EXPECT_EQ(p.LongitudeDegree, 8);
  EXPECT_EQ(p.LongitudeMinute, 32);
  EXPECT_NEAR(p.LongitudeSecond, 46.167, 1e-9);
  EXPECT_EQ(p.LongitudeDirection, cpEast);
  EXPECT_EQ(p.Altitude, 408.4);
  EXPECT_EQ(p.SpeedKnots, 10.691);
  EXPECT_EQ(p.SpeedKmh, 19.8);  // VTG comes after RMC
  EXPECT_EQ(p.Heading, 151.35);
  EXPECT_EQ((TList{std::to_string(p.Year), std::to_string(p.Month), std::to_string(p.Day),
                   std::to_string(p.Hour), std::to_string(p.Minute), std::to_string(p.Second),
                   std::to_string(p.Millisecond)}),
            (TList{"2025", "9", "6", "7", "47", "29", "0"}));
  EXPECT_EQ(p.Fix, 1);
  EXPECT_EQ(p.SatelliteCount, 13);
  EXPECT_EQ(p.Mode2, 3);
  EXPECT_EQ(p.PDOP, 1.21);
  EXPECT_EQ(p.HDOP, 0.74);
  EXPECT_EQ(p.VDOP, 0.96);
  // GLONASS has aged out; Galileo and BeiDou keep numbers that GPS has too.
  EXPECT_EQ(Sky(rx), (TList{"GP 2 44 used", "GP 5 35 used", "GP 12 46 used", "GP 14 21",
                            "GP 20 41 used", "GP 25 30 used", "GP 29 38 used", "GP 31 0",
                            "GA 2 37 used", "GA 5 45 used", "GA 12 29 used", "GA 30 41 used",
                            "GB 5 27 used", "GB 11 42 used", "GB 20 36 used"}));
  EXPECT_EQ(rx.GetSatellitesInViewCount(), 15);
}

// The recording fed up to (not including) the RMC of the given time.
std::string Until(const std::string& data, const char* time) {
  return data.substr(0, data.find(std::string("$GNRMC,") + time));
}

TEST(ModernRecording, WithAnyTalkerGivesWhatItsSentencesSay) {
  const std::string data = ReadDataFile("modern_route.nmea");
  ASSERT_FALSE(data.empty());
  TModern m;
  m.Rx->ProcessReceived(data);
  ExpectLastEpoch(*m.Rx);
}

TEST(ModernRecording, AListOfTheTalkersSentGivesTheSameAsAny) {
  const std::string data = ReadDataFile("modern_route.nmea");
  TModern any;
  any.Rx->ProcessReceived(data);
  TModern listed("GN,GP,GL,GA,GB");
  listed.Rx->ProcessReceived(data);
  EXPECT_EQ(listed.Recorder.Events, any.Recorder.Events);
  ExpectLastEpoch(*listed.Rx);
}

TEST(ModernRecording, EveryChunkSizeGivesTheSameEventsAndFix) {
  const std::string data = ReadDataFile("modern_route.nmea");
  TModern whole;
  whole.Rx->ProcessReceived(data);
  ASSERT_GT(whole.Recorder.Events.size(), 1000u);
  for (const std::size_t size : {1u, 7u, 64u, 4096u}) {
    TModern chunked;
    chunked.FeedInChunks(data, size);
    EXPECT_EQ(chunked.Recorder.Events, whole.Recorder.Events) << "chunks of " << size;
    ExpectLastEpoch(*chunked.Rx);
  }
}

TEST(ModernRecording, TheFirstEpochsSplitAtEveryOffsetGiveTheSameResult) {
  const std::string data = ReadDataFile("modern_route.nmea");
  // The first five epochs: the cold start and the first fixes.
  const std::string head = Until(data, "074505");
  ASSERT_GT(head.size(), 2000u);
  TModern whole;
  whole.Rx->ProcessReceived(head);
  const TList expectedSky = Sky(*whole.Rx);
  ASSERT_EQ(expectedSky.size(), 20u);
  for (std::size_t cut = 0; cut <= head.size(); ++cut) {
    TModern split;
    split.Rx->ProcessReceived(std::string_view(head).substr(0, cut));
    split.Rx->ProcessReceived(std::string_view(head).substr(cut));
    ASSERT_EQ(split.Recorder.Events, whole.Recorder.Events) << "cut at " << cut;
    ASSERT_EQ(Sky(*split.Rx), expectedSky) << "cut at " << cut;
    ASSERT_EQ(split.Rx->GetLatitudeAsDecimalDegrees(), whole.Rx->GetLatitudeAsDecimalDegrees());
  }
}

TEST(ModernRecording, GLONASSAgesOutMoreThanFiveSecondsAfterItsLastCycle) {
  const std::string data = ReadDataFile("modern_route.nmea");
  // Its last cycle comes in the epoch of 07:46:29.
  TModern m;
  m.Rx->ProcessReceived(Until(data, "074630"));
  EXPECT_EQ(m.Rx->Satellites().CountOf("GL"), 5u);
  m.Rx->ProcessReceived(Until(data, "074635").substr(Until(data, "074630").size()));
  EXPECT_EQ(m.Rx->Satellites().CountOf("GL"), 5u) << "five seconds are not more than five";
  // The GSAs after the drop-out have no GLONASS; its satellites are no longer used.
  for (const TSatellite* s : m.Rx->Satellites()) {
    if (s->TalkerId() == "GL") EXPECT_FALSE(s->Used) << s->PseudoRandomCode;
  }
  const std::string rmc = Line("$GNRMC,074635.00,A,4721.9360,N,00832.5080,E,10.691,152.50,060925,,,A,V");
  m.Rx->ProcessReceived(rmc);
  EXPECT_EQ(m.Rx->Satellites().CountOf("GL"), 0u);
  EXPECT_EQ(m.Rx->GetSatellitesInViewCount(), 15);
}

TEST(ModernRecording, WhileGLONASSIsHeardItsSatellitesAreInViewAndUsed) {
  const std::string data = ReadDataFile("modern_route.nmea");
  TModern m;
  m.Rx->ProcessReceived(Until(data, "074530"));
  EXPECT_EQ(Sky(*m.Rx), (TList{"GP 2 44 used", "GP 5 35 used", "GP 12 46 used", "GP 14 21",
                               "GP 20 41 used", "GP 25 30 used", "GP 29 38 used", "GP 31 0",
                               "GL 65 40 used", "GL 66 31 used", "GL 72 43 used", "GL 81 26 used",
                               "GL 82 37 used", "GA 2 37 used", "GA 5 45 used", "GA 12 29 used",
                               "GA 30 41 used", "GB 5 27 used", "GB 11 42 used",
                               "GB 20 36 used"}));
}

TEST(ModernRecording, TheDefaultTalkerRejectsTheGNSentences) {
  const std::string data = ReadDataFile("modern_route.nmea");
  auto rx = MakeReceiver();
  TEventRecorder recorder(*rx);
  rx->ProcessReceived(data);
  // No position, time or dilution: only the GPGSV cycles reach the decoders.
  const TGPSPosition& p = rx->Position();
  EXPECT_EQ(rx->GetUTCDateTime(), 2.0);
  EXPECT_EQ(rx->GetLatitudeAsDecimalDegrees(), 0.0);
  EXPECT_EQ(rx->GetLongitudeAsDecimalDegrees(), 0.0);
  EXPECT_EQ(p.Altitude, 0.0);
  EXPECT_EQ(p.Fix, 0);
  EXPECT_EQ(p.HDOP, 0.0);
  EXPECT_EQ(p.Mode2, 1);
  // Two GPGSV sentences a second for 150 seconds: eight satellites and one cycle each.
  std::size_t satellites = 0, cycles = 0;
  for (const std::string& e : recorder.Events) {
    if (e.rfind("Satellite ", 0) == 0) ++satellites;
    else if (e == "Satellites") ++cycles;
    else ADD_FAILURE() << e;
  }
  EXPECT_EQ(satellites, 8u * 150);
  EXPECT_EQ(cycles, 150u);
  EXPECT_EQ(Sky(*rx), (TList{"GP 2 44", "GP 5 35", "GP 12 46", "GP 14 21", "GP 20 41", "GP 25 30",
                             "GP 29 38", "GP 31 0"}));
}

}  // namespace
}  // namespace tavgps::test
