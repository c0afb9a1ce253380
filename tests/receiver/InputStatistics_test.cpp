#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "receiver/TavGPSReceiverX.h"

namespace tavgps::test {
namespace {

const std::string kGga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
const std::string kBadSum = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00";
const std::string kGnGga = "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*59";
const std::string kUnknown = "$GPXTE,A,A,0.67,L,N*6F";

struct TStatisticsCase {
  std::string Input;
  std::string Talkers;
  bool ForceChecksum;
  // accepted, by talker, by checksum, by type, lines without "$", without CRLF
  std::uint64_t Expected[6];
};

class InputStatisticsTest : public ::testing::TestWithParam<TStatisticsCase> {};

// Every chunking gives the same counts, including a line end split between two chunks.
TEST_P(InputStatisticsTest, CountsEachSentenceAndLineOnceWhateverTheChunking) {
  const TStatisticsCase& c = GetParam();
  for (std::size_t chunk = 1; chunk <= c.Input.size() + 1; ++chunk) {
    TTavGPSReceiverX rx;
    rx.SetTalkers(c.Talkers);
    rx.SetForceCheckSum(c.ForceChecksum);
    for (std::size_t pos = 0; pos < c.Input.size(); pos += chunk) {
      rx.ProcessReceived(std::string_view(c.Input).substr(pos, chunk));
    }
    const TInputStatistics s = rx.InputStatistics();
    const std::uint64_t got[6] = {s.Accepted,       s.RejectedByTalker,   s.BadChecksum,
                                  s.FilteredByType, s.LinesWithoutDollar, s.LinesWithoutCrLf};
    EXPECT_TRUE(std::equal(got, got + 6, c.Expected))
        << ::testing::PrintToString(c.Input) << " chunk " << chunk << ": " << got[0] << " "
        << got[1] << " " << got[2] << " " << got[3] << " " << got[4] << " " << got[5];
    EXPECT_EQ(s.Bytes, c.Input.size());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, InputStatisticsTest,
    ::testing::Values(
        TStatisticsCase{kGga + "\r\n" + kBadSum + "\r\n" + kUnknown + "\r\n", "GP", true,
                        {1, 0, 1, 1, 0, 0}},
        TStatisticsCase{kBadSum + "\r\n", "GP", false, {1, 0, 0, 0, 0, 0}},
        // The talker is checked first: a GN sentence with a bad checksum counts by talker.
        TStatisticsCase{kGnGga + "\r\n" + kGga + "\r\n" + "$GNGGA,1*00\r\n", "GP", true,
                        {1, 2, 0, 0, 0, 0}},
        TStatisticsCase{kGnGga + "\r\n" + kGga + "\r\n", "*", true, {2, 0, 0, 0, 0, 0}},
        // Lines: noise, an empty line, a bare LF inside a sentence, an unended last line.
        TStatisticsCase{"hello\r\n\n" + kGga + "\r\n" + kGga, "GP", true, {1, 0, 0, 0, 2, 2}},
        TStatisticsCase{"$GPGSV,1,1,01,02,62,118,44*46\n" + kGga + "\r\n", "GP", true,
                        {0, 0, 1, 0, 0, 1}},
        TStatisticsCase{"", "GP", true, {0, 0, 0, 0, 0, 0}}));

TEST(InputStatistics, ExtractSentencesCountsAsProcessReceivedDoes) {
  TTavGPSReceiverX rx;
  rx.ExtractSentences(kGga + "\r\n" + kGnGga + "\r\nnoise");
  const TInputStatistics s = rx.InputStatistics();
  EXPECT_EQ(s.Accepted, 1u);
  EXPECT_EQ(s.RejectedByTalker, 1u);
  EXPECT_EQ(s.LinesWithoutDollar, 1u);
  EXPECT_EQ(s.LinesWithoutCrLf, 1u);
  // The open line is counted as ended only in the copy handed out.
  rx.ExtractSentences("\r\n");
  EXPECT_EQ(rx.InputStatistics().LinesWithoutCrLf, 0u);
  EXPECT_EQ(rx.InputStatistics().LinesWithoutDollar, 1u);
}

}  // namespace
}  // namespace tavgps::test
