// The sentence log: record shape and escaping, order against decoding, and a log that cannot
// be written: its state, and the report of each failure episode.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "base/ReceiverError.h"
#include "support/EventRecorder.h"
#include "support/SentenceLines.h"
#include "support/TestReceiver.h"

namespace tavgps::test {
namespace {

namespace fs = std::filesystem;

// These sentences carry their checksum but no line end, so the tests append "\r\n" when feeding
// them and LogLine adds its own.
const std::string kGGA = WithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const std::string kRMC = WithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const std::string kGSA = WithChecksum("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
const std::string kVTG = WithChecksum("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
// Opening the log below a missing directory fails, which gives a write failure without a full or
// read-only disk.
const std::string kNoDirectory = "/tavgps-no-such-directory/";

// Spells the record out instead of calling the component's own formatting, so a change of the
// stored shape shows up. It escapes nothing: callers pass the sentence as it should be stored.
std::string LogLine(const std::string& sentence) {
  return "06.05.2024 12:34:56 " + sentence + "\r\n";
}

class SentenceLog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    // The random suffix keeps test processes that run side by side out of each other's log.
    dir_ = fs::temp_directory_path() / ("tavgps-nmea-" + std::to_string(random()));
    fs::create_directories(dir_);
    // The trailing separator is needed because the log's name is joined directly to this text.
    dirText_ = dir_.string() + static_cast<char>(fs::path::preferred_separator);
  }
  void TearDown() override {
    std::error_code ignored;
    // With an error code remove_all does not throw on a failed removal, so cleaning up cannot fail
    // a test.
    fs::remove_all(dir_, ignored);
  }
  // Opens the file anew on each call, so a handler can use it in the middle of a chunk. A missing
  // log reads as "".
  std::string ReadLog() const {
    std::ifstream in(dir_ / "NMEA.log", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  bool LogExists() const { return fs::exists(dir_ / "NMEA.log"); }

  fs::path dir_;
  std::string dirText_;
};

TEST_F(SentenceLog, AppendsEveryAcceptedSentenceAsDateTimeAndSentence) {
  {
    // The inner scope closes the file before the receiver appends to it; the old content must
    // survive.
    std::ofstream earlier(dir_ / "NMEA.log", std::ios::binary);
    earlier << "earlier\r\n";
  }
  auto rx = MakeReceiver({dirText_});
  rx->SetNMEALog(true);
  // The characters of "GPGGA,1" XOR to 4B, so the sentence ending in *00 is rejected and must not
  // be logged.
  rx->ProcessReceived(kGGA + "\r\n" + "$GPGGA,1*00\r\n" + kRMC + "\r\n");
  rx->ProcessReceived(kGSA + "\r\n");
  EXPECT_EQ(ReadLog(), "earlier\r\n" + LogLine(kGGA) + LogLine(kRMC) + LogLine(kGSA));
}

TEST_F(SentenceLog, NothingIsWrittenWhileLoggingIsOff) {
  auto rx = MakeReceiver({dirText_});
  rx->ProcessReceived(kGGA + "\r\n");
  EXPECT_FALSE(LogExists());
}

TEST_F(SentenceLog, AllSentencesOfAChunkAreLoggedBeforeTheFirstIsDecoded) {
  auto rx = MakeReceiver({dirText_});
  rx->SetNMEALog(true);
  std::vector<std::string> seen;
  // The log is read at the moment the first latitude is decoded. The RMC carries the same latitude
  // as the GGA, so the handler runs once and seen holds a single snapshot.
  rx->OnLatitudeChange = [&](TTavGPSReceiverX&, std::int32_t, std::int32_t, double,
                             TCardinalPoint) { seen.push_back(ReadLog()); };
  rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n" + kGSA + "\r\n");
  EXPECT_EQ(seen, std::vector<std::string>{LogLine(kGGA) + LogLine(kRMC) + LogLine(kGSA)});
}

TEST_F(SentenceLog, WriteLogRaisesWhenTheLogCannotBeWritten) {
  auto rx = MakeReceiver({kNoDirectory});
  // Called directly, WriteLog lets the failure out; during ProcessReceived the same failure goes
  // to OnLogError and decoding goes on.
  EXPECT_THROW(rx->WriteLog(kGGA), EReceiverError);
}

// A log that cannot be written loses nothing: every sentence of the chunk is still decoded
// and the unfinished tail is carried to the next chunk.
TEST_F(SentenceLog, AnUnwritableLogLosesNoSentence) {
  auto rx = MakeReceiver({kNoDirectory});
  rx->SetNMEALog(true);
  TEventRecorder recorder(*rx);
  const std::string vtgLine = kVTG + "\r\n";
  // The chunk ends with "$GPVTG,05", an unfinished sentence that has to wait for the next chunk.
  rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n" + kGSA + "\r\n" + vtgLine.substr(0, 9));
  EXPECT_EQ(rx->Position().LatitudeDegree, 48);  // GGA
  EXPECT_EQ(rx->Position().Day, 23);              // RMC
  EXPECT_EQ(rx->Position().PDOP, 2.5);            // GSA
  EXPECT_EQ(rx->PendingData(), vtgLine.substr(0, 9));
  // Drops the events of the first chunk, so the last check sees those of the VTG alone.
  recorder.Take();
  rx->ProcessReceived(vtgLine.substr(9));
  EXPECT_EQ(rx->Position().MagneticHeading, 34.4);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Speed 10.2", "Heading 54.7"}));
}

TEST_F(SentenceLog, LoggingIsRetriedForEverySentence) {
  // Each write takes the next directory and the last one stays in use. The GGA meets the missing
  // directory and is lost; the RMC and the GSA reach the real one.
  auto rx = MakeReceiver({kNoDirectory, dirText_});
  rx->SetNMEALog(true);
  rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n" + kGSA + "\r\n");
  EXPECT_EQ(ReadLog(), LogLine(kRMC) + LogLine(kGSA));
  EXPECT_EQ(rx->Position().LatitudeDegree, 48);
  EXPECT_EQ(rx->Position().PDOP, 2.5);
}

// The GGA fields the decoder reads; the cases add the fields it does not.
const std::string kGGAFix = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,";

struct TControlBytesCase {
  std::string Tail;    // the sentence's last fields, before its checksum
  std::string Stored;  // the same as the log stores them
};

void PrintTo(const TControlBytesCase& c, std::ostream* os) {
  *os << testing::PrintToString(c.Tail);
}

class SentenceLogControlBytes : public SentenceLog,
                                public testing::WithParamInterface<TControlBytesCase> {};

TEST_P(SentenceLogControlBytes, AreOneEscapedRecordAndTheSentenceIsStillDecoded) {
  const TControlBytesCase& c = GetParam();
  auto rx = MakeReceiver({dirText_});
  rx->SetNMEALog(true);
  const std::string sentence = WithChecksum(kGGAFix + c.Tail);
  rx->ProcessReceived(sentence + "\r\n");
  // The last three characters are "*" and the checksum. It is computed over the raw bytes and
  // stored unchanged, so it does not match the escaped text around it.
  EXPECT_EQ(ReadLog(), LogLine(kGGAFix + c.Stored + sentence.substr(sentence.size() - 3)));
  EXPECT_EQ(rx->Position().LatitudeDegree, 48);
  EXPECT_EQ(rx->Position().Altitude, 545.4);
  EXPECT_EQ(rx->LogState(), lsWriting);
}

// Control bytes and bytes above ASCII become \xHH. A backslash is doubled, so the literal text
// \x0A in the last case stays distinct from an escaped line feed. The NUL case gives its length,
// as the string would otherwise end at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Table, SentenceLogControlBytes,
    testing::Values(
        // A line feed and a whole record after it: one record all the same.
        TControlBytesCase{"\n06.05.2024 12:34:56 $GPGGA,forged,",
                          "\\x0A06.05.2024 12:34:56 $GPGGA,forged,"},
        TControlBytesCase{"\x1B[2J\x07,", "\\x1B[2J\\x07,"},
        TControlBytesCase{std::string("\0,", 2), "\\x00,"},
        TControlBytesCase{"\\x0A,\xE9", "\\\\x0A,\\xE9"}));

// The log's state and its report as a host sees them, across chunks.
class SentenceLogHealth : public SentenceLog {
 protected:
  // The handler notes the state as the host would read it during the report, which can differ from
  // the state at the moment the write failed.
  std::unique_ptr<TTavGPSReceiverX> Receiver(std::deque<std::string> directories) {
    auto rx = MakeReceiver(std::move(directories));
    rx->OnLogError = [this](TTavGPSReceiverX& sender, std::string message) {
      errors_.push_back(message);
      statesAtReport_.push_back(sender.LogState());
    };
    return rx;
  }
  // The failure's message, up to the system's reason.
  static std::string Unwritable() { return "Cannot write to " + kNoDirectory + "NMEA.log: "; }
  // The reason is the system's text and varies, so only its presence is checked: a size above the
  // prefix plus one leaves room for at least one character and the final dot.
  void ExpectUnwritable(const std::string& message) const {
    EXPECT_EQ(message.substr(0, Unwritable().size()), Unwritable()) << message;
    EXPECT_GT(message.size(), Unwritable().size() + 1) << message;  // a reason, then "."
    EXPECT_EQ(message.back(), '.') << message;
  }

  std::vector<std::string> errors_;
  std::vector<TLogState> statesAtReport_;
};

TEST_F(SentenceLogHealth, AFailureEpisodeIsReportedOnceAndEndsWithTheNextRecordWritten) {
  // One directory per write: the GGA, RMC and GSA fail over two chunks, and the VTG is the first
  // record written.
  auto rx = Receiver({kNoDirectory, kNoDirectory, kNoDirectory, dirText_});
  EXPECT_EQ(rx->LogState(), lsOff);
  rx->SetNMEALog(true);
  EXPECT_EQ(rx->LogState(), lsWriting);  // nothing tried yet
  EXPECT_EQ(rx->LogLastError(), "");

  rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n");
  ASSERT_EQ(errors_.size(), 1u);
  ExpectUnwritable(errors_[0]);
  EXPECT_EQ(statesAtReport_, std::vector<TLogState>{lsFailing});
  EXPECT_EQ(rx->LogState(), lsFailing);
  EXPECT_EQ(rx->LogLastError(), errors_[0]);

  rx->ProcessReceived(kGSA + "\r\n");
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(rx->LogState(), lsFailing);

  rx->ProcessReceived(kVTG + "\r\n");
  EXPECT_EQ(errors_.size(), 1u);
  EXPECT_EQ(rx->LogState(), lsWriting);
  EXPECT_EQ(rx->LogLastError(), "");
  EXPECT_EQ(ReadLog(), LogLine(kVTG));
}

TEST_F(SentenceLogHealth, ARecordLostInsideAChunkIsReportedThoughTheNextWasWritten) {
  auto rx = Receiver({kNoDirectory, dirText_});
  rx->SetNMEALog(true);
  rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n");
  ASSERT_EQ(errors_.size(), 1u);
  ExpectUnwritable(errors_[0]);
  // The report waits until the whole chunk is framed and logged. By then the RMC has been written,
  // so the state is lsWriting again and the last error is empty; the message given to the handler
  // is what still tells of the loss.
  EXPECT_EQ(statesAtReport_, std::vector<TLogState>{lsWriting});
  EXPECT_EQ(rx->LogLastError(), "");
  EXPECT_EQ(ReadLog(), LogLine(kRMC));
}

TEST_F(SentenceLogHealth, TheReportComesAfterTheFramingBeforeTheFirstDecodedEvent) {
  auto rx = Receiver({kNoDirectory});
  rx->SetNMEALog(true);
  TEventRecorder recorder(*rx);
  // Replaces the handler set by Receiver, so the report lands in the same list as the decoding
  // events and their order can be compared.
  rx->OnLogError = [&](TTavGPSReceiverX&, std::string) { recorder.Events.push_back("LogError"); };
  rx->ProcessReceived(kGGA + "\r\n");
  ASSERT_FALSE(recorder.Events.empty());
  EXPECT_EQ(recorder.Events.front(), "LogError");
  EXPECT_EQ(std::count(recorder.Events.begin(), recorder.Events.end(), "LogError"), 1);
  recorder.Take();
  // ExtractSentences writes to the log as well but decodes nothing, so neither a report nor an
  // event may follow.
  EXPECT_TRUE(rx->ExtractSentences(kRMC + "\r\n").size() == 1u);
  EXPECT_TRUE(recorder.Events.empty());  // the same episode
}

TEST_F(SentenceLogHealth, AWorkingLogRaisesNothingAndChangesNoEvent) {
  auto logged = Receiver({dirText_});
  logged->SetNMEALog(true);
  auto plain = MakeReceiver();
  TEventRecorder loggedEvents(*logged);
  TEventRecorder plainEvents(*plain);
  // Two chunks of two sentences go to both receivers; the event lists must match in content and
  // order.
  for (const std::string& chunk : {kGGA + "\r\n" + kRMC + "\r\n", kGSA + "\r\n" + kVTG + "\r\n"}) {
    logged->ProcessReceived(chunk);
    plain->ProcessReceived(chunk);
  }
  EXPECT_TRUE(errors_.empty());
  EXPECT_EQ(loggedEvents.Events, plainEvents.Events);
  EXPECT_EQ(logged->LogState(), lsWriting);
}

TEST_F(SentenceLogHealth, SwitchingTheLogOffEndsTheEpisodeAndAFailureAfterIsANewOne) {
  auto rx = Receiver({kNoDirectory});
  rx->SetNMEALog(true);
  rx->ProcessReceived(kGGA + "\r\n");
  ASSERT_EQ(rx->LogState(), lsFailing);
  rx->SetNMEALog(false);
  EXPECT_EQ(rx->LogState(), lsOff);
  EXPECT_EQ(rx->LogLastError(), "");
  // Fed while the log is off, so no write is tried and the error count stays at 1.
  rx->ProcessReceived(kRMC + "\r\n");
  rx->SetNMEALog(true);
  // Switching on starts from lsWriting again, before any write; the GSA's failure then opens a
  // second episode.
  EXPECT_EQ(rx->LogState(), lsWriting);
  EXPECT_EQ(errors_.size(), 1u);
  rx->ProcessReceived(kGSA + "\r\n");
  EXPECT_EQ(errors_.size(), 2u);
  EXPECT_EQ(rx->LogState(), lsFailing);
}

// A handler may switch the log off, feed a chunk of its own or fail: the chunk in hand still
// has every sentence decoded, and ProcessReceived raises nothing.
TEST_F(SentenceLogHealth, AHandlerThatSwitchesOffFeedsOrThrowsCostsTheChunkNothing) {
  for (const bool throws : {false, true}) {
    auto rx = MakeReceiver({kNoDirectory});
    rx->SetNMEALog(true);
    TEventRecorder recorder(*rx);
    rx->OnLogError = [&](TTavGPSReceiverX& sender, std::string) {
      // Switching off comes first, so the chunk fed from inside the handler is not logged and
      // cannot cause another report.
      sender.SetNMEALog(false);
      // Runs while the outer GGA and RMC are framed but not yet decoded. Their data must still
      // arrive afterwards, next to the PDOP of 2.5 from this GSA.
      sender.ProcessReceived(kGSA + "\r\n");
      if (throws) throw EReceiverError("from the handler");
    };
    EXPECT_NO_THROW(rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n")) << throws;
    EXPECT_EQ(rx->Position().PDOP, 2.5) << throws;
    EXPECT_EQ(rx->Position().LatitudeDegree, 48) << throws;
    EXPECT_EQ(rx->Position().Day, 23) << throws;
    EXPECT_EQ(rx->LogState(), lsOff) << throws;
    // A later chunk shows that the receiver still works after the nested call and the exception.
    rx->ProcessReceived(kVTG + "\r\n");
    EXPECT_EQ(rx->Position().MagneticHeading, 34.4) << throws;
  }
}

}  // namespace
}  // namespace tavgps::test
