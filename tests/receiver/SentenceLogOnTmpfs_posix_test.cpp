// The component's log on a real disk that fills and frees, and on one that turns read-only:
// no torn or glued record, each failure episode reported once, and the decoding untouched.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "nmea/LogLine.h"
#include "receiver/SmallTmpfs.h"
#include "support/EventRecorder.h"
#include "support/SentenceLines.h"
#include "support/TestReceiver.h"

namespace tavgps::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the "\r\n" that WholeRecords searches for. A file that cannot be opened reads
// as an empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The sentences of the log's records, or a failure naming the first line that is not a whole
// record of the test receiver's date and time.
testing::AssertionResult WholeRecords(const std::string& log, std::vector<std::string>& out) {
  // The sentence part takes printable ASCII alone, so a control byte stored unescaped makes the
  // line fail.
  static const std::regex record(R"(06\.05\.2024 12:34:56 (\$[\x20-\x7E]*))");
  std::size_t from = 0;
  while (from < log.size()) {
    const std::size_t end = log.find("\r\n", from);
    if (end == std::string::npos) {
      return testing::AssertionFailure() << "torn last line: " << log.substr(from);
    }
    const std::string line = log.substr(from, end - from);
    std::smatch match;
    // A line must pass twice: the pattern first, then the unescaping, which yields no value for
    // text it cannot turn back.
    const auto sentence =
        std::regex_match(line, match, record) ? UnescapeLogText(match[1].str()) : std::nullopt;
    if (!sentence) return testing::AssertionFailure() << "not a record: " << line;
    // Sentences are appended, so a caller that reuses its vector has to clear it first.
    out.push_back(*sentence);
    from = end + 2;
  }
  return testing::AssertionSuccess();
}

// True when every element of part occurs in whole, in the same order.
bool InOrderWithin(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
  // One forward pass. Stepping past a match makes repeated sentences need separate partners: {a,
  // a} is not within {a, b}. A torn record glued to the next may pass the pattern in WholeRecords
  // as one long sentence, but fails here because it equals no accepted sentence.
  std::size_t at = 0;
  for (const std::string& s : part) {
    while (at < whole.size() && whole[at] != s) ++at;
    if (at == whole.size()) return false;
    ++at;
  }
  return true;
}

// A logging component and one without a log, fed the same chunks, with their events.
struct TLoggedAndPlain {
  // The recorders are built from the two receivers, so the receivers must stay declared before
  // them. The error handler holds this, so the object must not be moved.
  explicit TLoggedAndPlain(const std::string& dir)
      : Logged(MakeReceiver({dir})),
        Plain(MakeReceiver()),
        LoggedEvents(*Logged),
        PlainEvents(*Plain) {
    Logged->SetNMEALog(true);
    Logged->OnLogError = [this](TTavGPSReceiverX&, std::string message) {
      Errors.push_back(std::move(message));
    };
  }
  void Feed(const std::string& chunk) {
    Logged->ProcessReceived(chunk);
    Plain->ProcessReceived(chunk);
  }

  std::unique_ptr<TTavGPSReceiverX> Logged;
  std::unique_ptr<TTavGPSReceiverX> Plain;
  TEventRecorder LoggedEvents;
  TEventRecorder PlainEvents;
  std::vector<std::string> Errors;
};

class SentenceLogOnTmpfs : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so nothing is written to the
    // ordinary folder under the mount point.
    ASSERT_TRUE(disk_.Mounted()) << "cannot mount a tmpfs: " << disk_.Error();
  }
  fs::path Log() const { return disk_.Dir() / "NMEA.log"; }
  std::string Failure(const char* reason) const {
    return "Cannot write to " + disk_.DirText() + "NMEA.log: " + reason + ".";
  }

  TSmallTmpfs disk_{"64k"};
};

TEST_F(SentenceLogOnTmpfs, TheRecordingThroughALogThatFillsFreesAndFillsAgain) {
  std::ifstream in(std::string(TAVGPS_SOURCE_DIR) + "/data/sample_route.nmea", std::ios::binary);
  const std::string recording((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
  ASSERT_GT(recording.size(), 100000u);  // more than the disk holds
  {
    // Takes 16 of the 64 KiB, to be given back later. The inner scope closes the file, so its
    // bytes are on the disk before logging starts.
    std::ofstream reserve(disk_.Dir() / "reserve", std::ios::binary);
    reserve << std::string(16384, 'r');
  }
  TLoggedAndPlain rx(disk_.DirText());
  bool freed = false;
  std::size_t errorsBeforeFree = 0;
  // Chunks of 300 bytes cut sentences at arbitrary places, so carrying a tail over to the next
  // chunk is exercised while the log fails.
  for (std::size_t at = 0; at < recording.size(); at += 300) {
    rx.Feed(recording.substr(at, 300));
    if (!rx.Errors.empty() && !freed) {
      EXPECT_EQ(rx.Logged->LogState(), lsFailing);
      EXPECT_EQ(rx.Logged->LogLastError(), Failure("No space left on device"));
      disk_.Free("reserve");
      freed = true;
      // Any growth beyond this count is a new episode, which needs a record written into the freed
      // space first.
      errorsBeforeFree = rx.Errors.size();
    }
  }
  ASSERT_TRUE(freed) << "the log never filled the disk";
  EXPECT_EQ(rx.LoggedEvents.Events, rx.PlainEvents.Events);
  EXPECT_EQ(rx.Logged->GetLatitudeAsStr(), rx.Plain->GetLatitudeAsStr());
  EXPECT_EQ(rx.Logged->GetUTCDateTime(), rx.Plain->GetUTCDateTime());
  EXPECT_GT(rx.Errors.size(), errorsBeforeFree) << "the freed space never filled again";
  for (const std::string& message : rx.Errors) {
    EXPECT_EQ(message, Failure("No space left on device"));
  }

  std::vector<std::string> logged;
  ASSERT_TRUE(WholeRecords(ReadFile(Log()), logged));
  // A receiver that does not log gives the reference list. The log must be an ordered part of it,
  // and shorter, since records were lost while the disk was full.
  const auto accepted = MakeReceiver()->ExtractSentences(recording);
  EXPECT_TRUE(InOrderWithin(logged, accepted));
  EXPECT_LT(logged.size(), accepted.size());
}

// Records of one length: once one does not fit, none does until space is freed, so every
// episode is one run of failures and is reported exactly once.
TEST_F(SentenceLogOnTmpfs, EachEpisodeOfAFullDiskIsReportedOnce) {
  // The two lines differ in the last latitude digit but not in length, so all records have the
  // same size.
  const std::string lines[] = {
      Line("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
      Line("$GPGGA,123519,4807.039,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,")};
  TLoggedAndPlain rx(disk_.DirText());
  int fed = 0;
  const auto feed = [&](int count) {
    // One step feeds two sentences, so feed(5) logs 10 records. The count runs on across calls,
    // which keeps the order alternating.
    for (int i = 0; i < count; ++i, ++fed) rx.Feed(lines[fed % 2] + lines[(fed + 1) % 2]);
  };
  feed(5);
  EXPECT_EQ(rx.Logged->LogState(), lsWriting);
  EXPECT_TRUE(rx.Errors.empty());

  ASSERT_GT(disk_.Fill(), 0u);
  // The filler leaves the log the unused rest of its last page. With records of 87 bytes and pages
  // of 4096, 47 fit: the 10 already there and 37 more. The other 43 of these 80 fail in one run.
  feed(40);
  EXPECT_EQ(rx.Errors, std::vector<std::string>{Failure("No space left on device")});
  EXPECT_EQ(rx.Logged->LogState(), lsFailing);
  const std::string full = ReadFile(Log());
  const std::size_t recordSize =
      LogLine("06.05.2024", "12:34:56", lines[0].substr(0, lines[0].size() - 2)).size();
  std::vector<std::string> logged;
  EXPECT_TRUE(WholeRecords(full, logged));
  // A partly written record would leave a remainder here.
  EXPECT_EQ(full.size() % recordSize, 0u);

  disk_.Free();
  feed(3);
  EXPECT_EQ(rx.Logged->LogState(), lsWriting);
  EXPECT_EQ(rx.Logged->LogLastError(), "");
  EXPECT_EQ(rx.Errors.size(), 1u);
  // Three steps are six records, placed directly after the old end; the lost ones are not written
  // later.
  EXPECT_EQ(ReadFile(Log()).size(), full.size() + 6 * recordSize);

  ASSERT_GT(disk_.Fill(), 0u);
  feed(40);
  EXPECT_EQ(rx.Errors.size(), 2u);
  EXPECT_EQ(rx.Logged->LogState(), lsFailing);
  logged.clear();
  EXPECT_TRUE(WholeRecords(ReadFile(Log()), logged));
  EXPECT_EQ(rx.LoggedEvents.Events, rx.PlainEvents.Events);
}

TEST_F(SentenceLogOnTmpfs, AReadOnlyDiskIsReportedOnceAndLeavesTheLogAsItWas) {
  const std::string gga = Line("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  const std::string rmc = Line("$GPRMC,123520,A,4807.040,N,01131.000,E,022.4,084.4,230394,003.1,W");
  TLoggedAndPlain rx(disk_.DirText());
  rx.Feed(gga);
  const std::string before = ReadFile(Log());
  // Linux refuses this remount while a file on the mount is open for writing, so the step also
  // needs a log that is not held open between chunks.
  ASSERT_TRUE(disk_.SetReadOnly(true));
  // Three sentences in two chunks fail, as one episode.
  rx.Feed(rmc + gga);
  rx.Feed(rmc);
  EXPECT_EQ(rx.Errors, std::vector<std::string>{Failure("Read-only file system")});
  EXPECT_EQ(rx.Logged->LogState(), lsFailing);
  EXPECT_EQ(rx.Logged->LogLastError(), Failure("Read-only file system"));
  EXPECT_EQ(rx.Logged->Position().Day, 23);  // the RMC was decoded all the same
  ASSERT_TRUE(disk_.SetReadOnly(false));
  EXPECT_EQ(ReadFile(Log()), before);

  rx.Feed(gga);
  EXPECT_EQ(rx.Logged->LogState(), lsWriting);
  EXPECT_EQ(rx.Errors.size(), 1u);
  std::vector<std::string> logged;
  EXPECT_TRUE(WholeRecords(ReadFile(Log()), logged));
  // The first and the last GGA; the three sentences between them stay lost.
  EXPECT_EQ(logged.size(), 2u);
  EXPECT_EQ(rx.LoggedEvents.Events, rx.PlainEvents.Events);
}

}  // namespace
}  // namespace tavgps::test
