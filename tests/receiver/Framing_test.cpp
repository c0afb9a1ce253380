// Framing and the type filter, through ExtractSentences and IsSentenceAccepted.
#include <gtest/gtest.h>

#include "support/DecoderFixture.h"

namespace tavgps::test {
namespace {

using TSentences = std::vector<std::string>;

const std::string kGGA = WithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const std::string kRMC = WithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const std::string kGSA = WithChecksum("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");

// Feeds the chunks to a fresh component and gathers what ExtractSentences returns.
TSentences Extract(const std::vector<std::string_view>& chunks, bool forceCheckSum = true,
                   std::string* pending = nullptr) {
  auto rx = MakeReceiver();
  rx->SetForceCheckSum(forceCheckSum);
  TSentences all;
  for (const auto chunk : chunks) {
    for (auto& s : rx->ExtractSentences(chunk)) all.push_back(std::move(s));
  }
  if (pending) *pending = rx->PendingData();
  return all;
}

// The same data split at every offset, and in one-byte chunks, must frame alike.
void ExpectSameAtEverySplit(std::string_view data, const TSentences& expected,
                            std::string_view expectedPending, bool forceCheckSum = true) {
  for (std::size_t cut = 0; cut <= data.size(); ++cut) {
    std::string pending;
    EXPECT_EQ(Extract({data.substr(0, cut), data.substr(cut)}, forceCheckSum, &pending), expected)
        << "split at " << cut;
    EXPECT_EQ(pending, expectedPending) << "split at " << cut;
  }
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < data.size(); ++i) bytes.push_back(data.substr(i, 1));
  std::string pending;
  EXPECT_EQ(Extract(bytes, forceCheckSum, &pending), expected) << "one-byte chunks";
  EXPECT_EQ(pending, expectedPending) << "one-byte chunks";
}

TEST(Framing, ThreeSentencesInOneChunkComeInArrivalOrder) {
  EXPECT_EQ(Extract({kGGA + "\r\n" + kRMC + "\r\n" + kGSA + "\r\n"}),
            (TSentences{kGGA, kRMC, kGSA}));
}

TEST(Framing, AMixedStreamFramesAlikeAtEverySplit) {
  const std::string gsvWithCarriageReturn = WithChecksum("$GPGSV,1,1,00\r");
  const std::string data = "xy" + kGGA + "\r\n" +  // stray letters before the "$"
                           "junk\r\n\n\r" +          // a stray line and lone line ends
                           kRMC + "\r\n" +
                           "$GPGGA,123519,48" + kGSA + "\r\n" +  // glued: fails its checksum
                           gsvWithCarriageReturn + "\r\n" +      // a lone "\r" is data
                           "\r\n" + kGSA + "\r\n" + "$GPVTG,054.7,T";
  ExpectSameAtEverySplit(data, {kGGA, kRMC, gsvWithCarriageReturn, kGSA}, "$GPVTG,054.7,T");
}

TEST(Framing, AGluedSentenceRunsFromTheFirstDollarToTheFirstLineEnd) {
  const std::string glued = "$GPGGA,123519,4807.038,N" + kRMC;
  EXPECT_EQ(Extract({glued + "\r\n"}), TSentences{});
  EXPECT_EQ(Extract({glued + "\r\n"}, false), TSentences{glued});
}

TEST(Framing, StrayTextBeforeTheSentenceIsDropped) {
  EXPECT_EQ(Extract({"abc" + kGGA + "\r\n"}), TSentences{kGGA});
  EXPECT_EQ(Extract({"abc\r\n" + kGGA + "\r\n"}), TSentences{kGGA});
}

TEST(Framing, LinesEndedByNewlineAloneNeverYieldASentence) {
  std::string pending;
  EXPECT_EQ(Extract({kGGA + "\n" + kRMC + "\n"}, true, &pending), TSentences{});
  EXPECT_EQ(pending, kGGA + "\n" + kRMC + "\n");  // still waiting for a "\r\n"
}

TEST(Framing, ASentenceSplitBetweenCarriageReturnAndNewlineWaitsForTheNewline) {
  auto rx = MakeReceiver();
  EXPECT_EQ(rx->ExtractSentences(kGGA + "\r"), TSentences{});
  EXPECT_EQ(rx->PendingData(), kGGA + "\r");
  EXPECT_EQ(rx->ExtractSentences("\n"), TSentences{kGGA});
  EXPECT_EQ(rx->PendingData(), "");
}

TEST(Framing, AChunkWithoutDollarIsDiscardedWhole) {
  auto rx = MakeReceiver();
  EXPECT_EQ(rx->ExtractSentences("no sentence here\r\nnor here"), TSentences{});
  EXPECT_EQ(rx->PendingData(), "");
  EXPECT_EQ(rx->ExtractSentences(kGGA + "\r\n"), TSentences{kGGA});
}

// LenientFraming through the component: LF-ended sentences are read, and a change of framing
// drops the sentence begun under the other one (a strict tail may hold a "\n" that lenient
// framing would never look for again); setting the same framing again keeps it.
TEST(Framing, LenientFramingReadsLfLinesAndAChangeDropsTheBegunSentence) {
  auto rx = MakeReceiver();
  EXPECT_FALSE(rx->LenientFraming());
  const std::string strictTail = kGGA + "\n" + kRMC + "\n$GPG";  // no CR LF: all one tail
  EXPECT_EQ(rx->ExtractSentences(strictTail), TSentences{});
  EXPECT_EQ(rx->PendingData(), strictTail);
  rx->SetLenientFraming(false);
  EXPECT_EQ(rx->PendingData(), strictTail);
  rx->SetLenientFraming(true);
  EXPECT_EQ(rx->PendingData(), "");
  EXPECT_EQ(rx->ExtractSentences(kGGA + "\n$" + kRMC + "\r\r\n" + kGSA.substr(0, 9)),
            (TSentences{kGGA, kRMC}));
  rx->SetLenientFraming(false);
  EXPECT_EQ(rx->PendingData(), "");
  EXPECT_EQ(rx->ExtractSentences(kGSA + "\r\n"), (TSentences{kGSA}));
}

// An unfinished sentence is kept up to 4096 bytes; a longer one is dropped and framing
// resumes at the next "$", whatever the chunking.
TEST(PendingLimit, AnOverlongSentenceIsDroppedAndFramingResumesAtTheNextDollar) {
  const std::string noise = "$" + std::string(5000, 'A');
  ExpectSameAtEverySplit(noise + kGGA + "\r\n" + "$GPRMC", {kGGA}, "$GPRMC");
  ExpectSameAtEverySplit(noise, {}, "");
}

TEST(PendingLimit, TheLongestKeptSentenceHas4095Bytes) {
  const auto sentenceOf = [](std::size_t length) {
    std::string s = "$GPGGA,";
    s.resize(length, '1');
    return s;
  };
  const std::string longest = sentenceOf(4095);
  ExpectSameAtEverySplit(longest + "\r\n", {longest}, "", false);
  ExpectSameAtEverySplit(sentenceOf(4096) + "\r\n" + kGGA + "\r\n", {kGGA}, "", false);
  // A dropped sentence's own "$" characters are where framing resumes.
  const std::string inner = "$GPGSA," + std::string(100, '2');
  ExpectSameAtEverySplit(sentenceOf(4000) + inner + "\r\n", {inner}, "", false);
}

TEST(PendingLimit, PendingDataNeverExceeds4096Bytes) {
  auto rx = MakeReceiver();
  const std::string chunk = "$" + std::string(999, 'B');
  std::size_t longest = 0;
  for (int i = 0; i < 20; ++i) {
    rx->ExtractSentences(chunk);
    longest = std::max(longest, rx->PendingData().size());
  }
  EXPECT_EQ(longest, 4000u);  // four chunks kept, the fifth drops them all
  std::string kept = "$" + std::string(4095, 'C');
  rx = MakeReceiver();
  rx->ExtractSentences(kept);
  EXPECT_EQ(rx->PendingData(), kept);
  rx->ExtractSentences("C");
  EXPECT_EQ(rx->PendingData(), "");
}

TEST(Filter, EachTypeIsAdmittedByItsAddressAndItsBit) {
  const std::pair<TNMEACommand, const char*> table[] = {
      {GPAAM, "$GPAAM"}, {GPBWC, "$GPBWC"}, {GPGGA, "$GPGGA"}, {GPGLL, "$GPGLL"},
      {GPMSS, "$GPMSS"}, {GPRMB, "$GPRMB"}, {GPRMC, "$GPRMC"}, {GPGSA, "$GPGSA"},
      {GPGSV, "$GPGSV"}, {GPVTG, "$GPVTG"}, {GPZDA, "$GPZDA"},
  };
  auto rx = MakeReceiver();
  for (const auto& [command, address] : table) {
    const std::string sentence = WithChecksum(std::string(address) + ",1,2");
    rx->SetCommands(TNMEACommands::All());
    EXPECT_TRUE(rx->IsSentenceAccepted(sentence)) << sentence;
    rx->SetCommands(TNMEACommands::All().Without(command));
    EXPECT_FALSE(rx->IsSentenceAccepted(sentence)) << sentence << " without its bit";
    rx->SetCommands(TNMEACommands().With(command));
    EXPECT_TRUE(rx->IsSentenceAccepted(sentence)) << sentence << " with its bit only";
  }
}

struct TFilterCase {
  std::string Sentence;
  bool ForceCheckSum;
  bool Expected;
};

TEST(Filter, ChecksumAndAddressDecide) {
  const TFilterCase cases[] = {
      {kGGA, true, true},
      {"$GPGGA,1*" + std::string("2D"), true, false},   // wrong checksum
      {"$GPGGA,1*2D", false, true},                      // not looked at
      {WithChecksum("$GPAAM,A,A,0.10,N,WPTNME"), true, true},
      {"$GPAAM,A,A,0.10,N,WPTNME*33", true, false},
      {"$GPGGA,1", true, false},                         // no checksum
      {"$GPGGA,1", false, true},
      {"$GPGGA,1*", true, false},                        // star followed by nothing
      {"$GPAAM*5a", true, true},                         // lower-case digits
      {WithChecksum("$gpgga,1"), true, false},           // lower-case address
      {"$gpgga,1", false, false},
      {WithChecksum("$GNGGA,1"), true, false},           // another talker
      {WithChecksum("$GPXYZ,1"), true, false},
      {"$GPGG", false, false},                           // shorter than an address
      {WithChecksum("$GPGG"), true, false},
      {"$GPGGA", false, true},
      {"", false, false},
  };
  auto rx = MakeReceiver();
  for (const auto& c : cases) {
    rx->SetForceCheckSum(c.ForceCheckSum);
    EXPECT_EQ(rx->IsSentenceAccepted(c.Sentence), c.Expected)
        << c.Sentence << " ForceCheckSum " << c.ForceCheckSum;
  }
}

TEST(Filter, ARemovedTypeIsNeitherReturnedNorDecoded) {
  const std::string gsv = WithChecksum("$GPGSV,1,1,01,07,79,048,42");
  auto rx = MakeReceiver();
  rx->SetCommands(TNMEACommands::All().Without(GPGSV));
  EXPECT_EQ(rx->ExtractSentences(gsv + "\r\n" + kGGA + "\r\n"), TSentences{kGGA});
  rx->ProcessReceived(gsv + "\r\n" + kGGA + "\r\n");
  EXPECT_TRUE(rx->Position().Satellites.empty());
  EXPECT_EQ(rx->Position().LatitudeDegree, 48);
}

}  // namespace
}  // namespace tavgps::test

namespace tavgps::test {
namespace {

// A handler may feed the component a chunk of its own; the sentences of the outer chunk that
// are still to be decoded must survive it.
TEST(ProcessReceived, AChunkFedFromAHandlerDoesNotDisturbTheChunkBeingDecoded) {
  auto rx = MakeReceiver();
  TEventRecorder recorder(*rx);
  bool nested = false;
  rx->OnLatitudeChange = [&](TTavGPSReceiverX& r, std::int32_t, std::int32_t, double,
                             TCardinalPoint) {
    recorder.Events.push_back("Latitude");
    if (nested) return;
    nested = true;
    r.ProcessReceived(Line("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A") +
                      Line("$GPZDA,201530.00,04,07,2002,00,00") + "$GPGSA,A");
  };
  const std::string first = Line("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  rx->ProcessReceived(first.substr(0, 20));
  rx->ProcessReceived(first.substr(20) +
                      Line("$GPRMC,123520,A,4807.038,S,01131.000,E,022.4,084.4,230394,003.1,W") +
                      Line("$GPGLL,4807.038,N,01131.000,E,123521,A,A"));
  EXPECT_EQ(recorder.Take(),
            (TEvents{"2D 48.1173 11.51666667", "3D 48.1173 11.51666667 545.4", "Latitude",
                     "Speed 10.2", "Heading 54.7",  // the nested VTG
                     "Longitude 11 31 0 E", "Altitude 545.4",
                     "2D -48.1173 11.51666667", "3D -48.1173 11.51666667 545.4", "Latitude",
                     "Speed 41.50453956", "Heading 84.4",
                     "2D 48.1173 11.51666667", "3D 48.1173 11.51666667 545.4", "Latitude"}));
  EXPECT_EQ(rx->Position().Year, 2094);  // the nested ZDA came before the RMC
  EXPECT_EQ(rx->PendingData(), "$GPGSA,A");
}

// The sentence joined across two chunks is still being walked while its satellites are
// announced; a handler that frames a chunk of its own, completing another joined sentence,
// must leave it as it is.
TEST(ProcessReceived, AJoinedSentenceSurvivesAHandlerThatJoinsOneOfItsOwn) {
  auto rx = MakeReceiver();
  const std::string gsv =
      Line("$GPGSV,1,1,04,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45");
  const std::string gga = Line("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  std::vector<int> prns;
  std::vector<std::string> extracted;
  rx->OnSatelliteReceive = [&](TTavGPSReceiverX& r, const TSatellite& s) {
    prns.push_back(s.PseudoRandomCode);
    if (prns.size() == 1) extracted = r.ExtractSentences(gga.substr(28));
  };
  rx->ProcessReceived(gsv.substr(0, 30));
  // The rest of the GSV, and a GGA left unfinished for the handler's chunk to complete.
  rx->ProcessReceived(gsv.substr(30) + gga.substr(0, 28));
  EXPECT_EQ(prns, (std::vector<int>{1, 2, 12, 14}));
  ASSERT_EQ(extracted.size(), 1u);
  EXPECT_EQ(extracted[0] + "\r\n", gga);
}

}  // namespace
}  // namespace tavgps::test
