#include <cstdlib>
#include <sstream>

#include "support/DataFiles.h"
#include "support/DecoderFixture.h"

namespace tavgps::test {
namespace {

// Nine satellites, split 4, 4 and 1 over three sentences. Satellite 15 has an empty last field,
// which must read 0.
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
  // Sentence 1 of the repeated cycle starts the list afresh; without that the size would be 18.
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
  // The list is emptied, yet without a group no "Satellites" event follows.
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
  // As text "1" is not "01", so this sentence does not count as the last of its cycle and
  // "Satellites" is not raised.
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
  // The second satellite was stored before its handler threw; the third was never reached.
  EXPECT_EQ(P().Satellites.size(), 2u);
  EXPECT_EQ(calls, 2);
}

// The sky as a host reads it, satellite by satellite in order.
std::string SkyText(const TTavGPSReceiverX& rx) {
  std::ostringstream out;
  for (const TSatellite* s : rx.Satellites()) {
    out << s->TalkerId() << s->PseudoRandomCode << '/' << int{s->System} << ':'
        << s->SatelliteNumber << ' ' << s->Elevation << ' ' << s->Azimuth << ' '
        << s->SignalToNoiseRatio << ' ' << s->Used << ' ' << s->Signals << ';';
  }
  return out.str();
}

// The satellite numbers of a GSV line's groups, those a list takes (above 0), read from its
// text: four fields a group after the in-view count (the last one may end at the "*").
std::vector<int> GroupNumbers(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  for (const char c : line.substr(0, line.find('*'))) {
    if (c == ',') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  fields.push_back(field);
  std::vector<int> numbers;
  for (std::size_t at = 4; at + 3 < fields.size(); at += 4) {
    if (const int number = std::atoi(fields[at].c_str()); number > 0) numbers.push_back(number);
  }
  return numbers;
}

// A host without a satellite handler gets no announcement per satellite; the sky, and every
// other event, must be what a host with one gets, after each sentence. The one with a handler
// hears every satellite each GSV lists, in its order.
TEST(SatelliteAnnouncements, WithoutAHandlerTheSkyAndTheOtherEventsAreTheSame) {
  for (const char* recording : {"modern_route.nmea", "sky_dual_band.nmea", "sky_numbering.nmea",
                                "sky_slow_gsv.nmea", "sample_route.nmea"}) {
    SCOPED_TRACE(recording);
    const std::string data = ReadDataFile(recording);
    ASSERT_FALSE(data.empty());
    auto heard = MakeReceiver();
    auto quiet = MakeReceiver();
    TEventRecorder heardEvents(*heard), quietEvents(*quiet);
    quiet->OnSatelliteReceive = nullptr;
    for (auto* rx : {heard.get(), quiet.get()}) rx->SetTalkers("*");
    std::size_t satellites = 0;
    std::istringstream lines(data);
    for (std::string line; std::getline(lines, line);) {
      SCOPED_TRACE(line);
      heard->ProcessReceived(line + "\n");
      quiet->ProcessReceived(line + "\n");
      std::vector<int> announced;
      TEvents others;
      for (const std::string& event : heardEvents.Take()) {
        if (event.rfind("Satellite ", 0) == 0) {
          announced.push_back(std::atoi(event.c_str() + 10));
        } else {
          others.push_back(event);
        }
      }
      const bool gsv = line.size() > 6 && line.compare(3, 3, "GSV") == 0;
      EXPECT_EQ(announced, gsv ? GroupNumbers(line) : std::vector<int>{});
      satellites += announced.size();
      EXPECT_EQ(quietEvents.Take(), others);
      ASSERT_EQ(SkyText(*quiet), SkyText(*heard));
    }
    EXPECT_GT(satellites, 50u);
  }
}

// A handler attached by another handler, or detached by its own, takes effect from the next
// satellite on, as when every satellite was offered.
TEST_F(DecoderTest, ASatelliteHandlerAttachedOrDetachedByAHandlerCountsFromTheNextSatellite) {
  rx_->OnSatelliteReceive = nullptr;
  int calls = 0;
  const auto once = [&](TTavGPSReceiverX& rx, const TSatellite&) {
    ++calls;
    rx.OnSatelliteReceive = nullptr;
  };
  rx_->OnSatellitesReceive = [&](TTavGPSReceiverX& rx) { rx.OnSatelliteReceive = once; };
  EXPECT_EQ(calls, 0);
  rx_->ProcessReceived(kCycle);
  EXPECT_EQ(calls, 0);  // attached at the cycle's end
  rx_->OnSatellitesReceive = nullptr;
  rx_->ProcessReceived(kCycle);
  EXPECT_EQ(calls, 1);
  rx_->ProcessReceived(kCycle);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(P().Satellites.size(), 9u);
  // Closed by the first satellite's handler: none after it.
  rx_->OnSatelliteReceive = [&](TTavGPSReceiverX& rx, const TSatellite&) {
    ++calls;
    rx.Close();
  };
  rx_->ProcessReceived(kCycle);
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
  // Unreadable "x" and "1.2.3" keep the earlier 3 and 2.5, whereas the empty last field overwrites
  // 2.1.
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
