// The sentence log: line shape, order against decoding, and a log that cannot be written.
#include <gtest/gtest.h>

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

const std::string kGGA = WithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
const std::string kRMC = WithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
const std::string kGSA = WithChecksum("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
const std::string kVTG = WithChecksum("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K");
const std::string kNoDirectory = "/tavgps-no-such-directory/";

std::string LogLine(const std::string& sentence) {
  return "06.05.2024 12:34:56 " + sentence + "\r\n";
}

class SentenceLog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device random;
    dir_ = fs::temp_directory_path() / ("tavgps-nmea-" + std::to_string(random()));
    fs::create_directories(dir_);
    dirText_ = dir_.string() + static_cast<char>(fs::path::preferred_separator);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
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
    std::ofstream earlier(dir_ / "NMEA.log", std::ios::binary);
    earlier << "earlier\r\n";
  }
  auto rx = MakeReceiver({dirText_});
  rx->SetNMEALog(true);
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
  rx->OnLatitudeChange = [&](TTavGPSReceiverX&, std::int32_t, std::int32_t, double,
                             TCardinalPoint) { seen.push_back(ReadLog()); };
  rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n" + kGSA + "\r\n");
  EXPECT_EQ(seen, std::vector<std::string>{LogLine(kGGA) + LogLine(kRMC) + LogLine(kGSA)});
}

TEST_F(SentenceLog, WriteLogRaisesWhenTheLogCannotBeWritten) {
  auto rx = MakeReceiver({kNoDirectory});
  EXPECT_THROW(rx->WriteLog(kGGA), EReceiverError);
}

// A log that cannot be written loses nothing: every sentence of the chunk is still decoded
// and the unfinished tail is carried to the next chunk.
TEST_F(SentenceLog, AnUnwritableLogLosesNoSentence) {
  auto rx = MakeReceiver({kNoDirectory});
  rx->SetNMEALog(true);
  TEventRecorder recorder(*rx);
  const std::string vtgLine = kVTG + "\r\n";
  rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n" + kGSA + "\r\n" + vtgLine.substr(0, 9));
  EXPECT_EQ(rx->Position().LatitudeDegree, 48);  // GGA
  EXPECT_EQ(rx->Position().Day, 23);              // RMC
  EXPECT_EQ(rx->Position().PDOP, 2.5);            // GSA
  EXPECT_EQ(rx->PendingData(), vtgLine.substr(0, 9));
  recorder.Take();
  rx->ProcessReceived(vtgLine.substr(9));
  EXPECT_EQ(rx->Position().MagneticHeading, 34.4);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"Speed 10.2", "Heading 54.7"}));
}

TEST_F(SentenceLog, LoggingIsRetriedForEverySentence) {
  auto rx = MakeReceiver({kNoDirectory, dirText_});
  rx->SetNMEALog(true);
  rx->ProcessReceived(kGGA + "\r\n" + kRMC + "\r\n" + kGSA + "\r\n");
  EXPECT_EQ(ReadLog(), LogLine(kRMC) + LogLine(kGSA));
  EXPECT_EQ(rx->Position().LatitudeDegree, 48);
  EXPECT_EQ(rx->Position().PDOP, 2.5);
}

}  // namespace
}  // namespace tavgps::test
