#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "receiver/InputStatistics.h"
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

// The oracle for the line counts: the stream one byte at a time.
struct TByteTally {
  bool HasDollar = false;
  bool LastWasCr = false;
  bool Started = false;
  std::uint64_t WithoutDollar = 0;
  std::uint64_t WithoutCrLf = 0;

  void Take(std::string_view chunk) {
    for (const char c : chunk) {
      if (c == '\n') {
        WithoutDollar += !HasDollar;
        WithoutCrLf += !LastWasCr;
        HasDollar = LastWasCr = Started = false;
      } else {
        Started = true;
        LastWasCr = c == '\r';
        HasDollar = HasDollar || c == '$';
      }
    }
  }

  // The open line counts as ended, though not by "\r\n".
  TByteTally Closed() const {
    TByteTally closed = *this;
    if (Started) {
      closed.WithoutDollar += !HasDollar;
      ++closed.WithoutCrLf;
    }
    return closed;
  }
};

// A copy in a buffer of its own size, so that the sanitizer sees a read past its end.
struct TExactCopy {
  explicit TExactCopy(std::string_view text) : Bytes(text.begin(), text.end()) {}
  std::string_view View() const { return {Bytes.data(), Bytes.size()}; }
  std::vector<char> Bytes;
};

// Feeds the chunks to a tally and to the oracle, comparing after each chunk and once closed;
// and to the component in either framing (lenient framing tells the tally of the lines it
// frames instead of the tally's own pass).
void ExpectTallyAsOracle(const std::vector<std::string_view>& chunks, const std::string& what) {
  TLineTally tally;
  TInputStatistics counts;
  TByteTally oracle;
  TTavGPSReceiverX strict;
  TTavGPSReceiverX lenient;
  lenient.SetLenientFraming(true);
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < chunks.size(); ++i) {
    tally.Take(TExactCopy(chunks[i]).View(), counts);
    strict.ProcessReceived(TExactCopy(chunks[i]).View());
    lenient.ProcessReceived(TExactCopy(chunks[i]).View());
    oracle.Take(chunks[i]);
    bytes += chunks[i].size();
    ASSERT_EQ(counts.LinesWithoutDollar, oracle.WithoutDollar) << what << ", chunk " << i;
    ASSERT_EQ(counts.LinesWithoutCrLf, oracle.WithoutCrLf) << what << ", chunk " << i;
    ASSERT_EQ(counts.Bytes, bytes) << what << ", chunk " << i;
    const TInputStatistics closed = tally.Closed(counts);
    const TByteTally oracleClosed = oracle.Closed();
    ASSERT_EQ(closed.LinesWithoutDollar, oracleClosed.WithoutDollar) << what << ", chunk " << i;
    ASSERT_EQ(closed.LinesWithoutCrLf, oracleClosed.WithoutCrLf) << what << ", chunk " << i;
    for (const TTavGPSReceiverX* rx : {&strict, &lenient}) {
      const TInputStatistics component = rx->InputStatistics();
      const char* framing = rx == &strict ? ", strict" : ", lenient";
      ASSERT_EQ(component.LinesWithoutDollar, oracleClosed.WithoutDollar)
          << what << ", chunk " << i << framing;
      ASSERT_EQ(component.LinesWithoutCrLf, oracleClosed.WithoutCrLf)
          << what << ", chunk " << i << framing;
      ASSERT_EQ(component.Bytes, bytes) << what << ", chunk " << i << framing;
    }
  }
}

const std::string kLine = kGga + "\r\n";

// Mostly well-formed lines (the tally's fast case), broken by bytes weighted to those that
// matter to it; noise decides how often.
std::string RandomStream(std::mt19937& rng, std::size_t size, unsigned noise) {
  static constexpr char kAlphabet[] = "$$$$\r\r\r\r\n\n\n\n,,,,GPRMCgga0123456789*. \t\0\xFF\x80\x0A";
  const std::string_view alphabet(kAlphabet, sizeof kAlphabet - 1);
  std::string out;
  while (out.size() < size) {
    if (rng() % 100 < noise) {
      for (unsigned n = 1 + rng() % 4; n != 0; --n) out += alphabet[rng() % alphabet.size()];
    } else if (rng() % 8 == 0) {
      out += kLine.substr(rng() % kLine.size());  // a line entered in its middle
    } else {
      out += kLine;
    }
  }
  return out;
}

// Chunk sizes as a port delivers them: mostly short, some empty, some of several pages.
std::vector<std::string_view> RandomChunks(std::mt19937& rng, std::string_view stream) {
  std::vector<std::string_view> chunks;
  while (!stream.empty()) {
    const unsigned kind = rng() % 16;
    const std::size_t size = kind == 0 ? 0 : kind == 1 ? 4096 + rng() % 3000 : 1 + rng() % 300;
    chunks.push_back(stream.substr(0, size));
    stream.remove_prefix(chunks.back().size());
  }
  return chunks;
}

TEST(LineTally, CountsAsTheByteOracleForRandomStreamsAndChunks) {
  std::mt19937 rng(20240611);
  for (int round = 0; round < 120; ++round) {
    const unsigned noise = round % 4 == 0 ? 60 : round % 4 == 1 ? 0 : 1 + rng() % 10;
    const std::string stream = RandomStream(rng, 1 + rng() % 20000, noise);
    ExpectTallyAsOracle(RandomChunks(rng, stream), "round " + std::to_string(round));
  }
}

// Lenient framing tells the tally of the lines it frames instead of the tally's own pass:
// through the component, in either framing and switching between them (which drops the begun
// sentence but not the open line), the counts are the oracle's after every chunk, also with
// lines past the framing's bound that hold a "$" late or none.
TEST(LineTally, TheComponentCountsAsTheByteOracleInEitherFraming) {
  std::mt19937 rng(20270103);
  for (int round = 0; round < 60; ++round) {
    const unsigned noise = round % 3 == 0 ? 40 : round % 3 == 1 ? 0 : 1 + rng() % 10;
    std::string stream = RandomStream(rng, 1 + rng() % 12000, noise);
    if (round % 4 == 3) {
      const std::size_t at = rng() % stream.size();
      const std::string longLine =
          (round % 8 == 3 ? "$" : "") + std::string(4000 + rng() % 200, 'x') + "$x\r";
      stream.insert(at, longLine);
    }
    TTavGPSReceiverX rx;
    rx.SetTalkers("*");
    bool lenient = round % 2 == 0;
    rx.SetLenientFraming(lenient);
    TByteTally oracle;
    const std::vector<std::string_view> chunks = RandomChunks(rng, stream);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      if (rng() % 40 == 0) rx.SetLenientFraming(lenient = !lenient);
      rx.ProcessReceived(TExactCopy(chunks[i]).View());
      oracle.Take(chunks[i]);
      const TInputStatistics counts = rx.InputStatistics();
      const TByteTally closed = oracle.Closed();
      ASSERT_EQ(counts.LinesWithoutDollar, closed.WithoutDollar) << "round " << round << ", chunk " << i;
      ASSERT_EQ(counts.LinesWithoutCrLf, closed.WithoutCrLf) << "round " << round << ", chunk " << i;
    }
  }
}

// Cuts the text at the given offsets.
std::vector<std::string_view> Cut(std::string_view text, std::vector<std::size_t> cuts) {
  std::vector<std::string_view> chunks;
  std::size_t from = 0;
  for (const std::size_t to : cuts) {
    chunks.push_back(text.substr(from, to - from));
    from = to;
  }
  chunks.push_back(text.substr(from));
  return chunks;
}

struct TEdgeCase {
  const char* Name;
  std::string Stream;
  std::vector<std::size_t> Cuts;
  std::uint64_t WithoutDollar;  // once closed
  std::uint64_t WithoutCrLf;
};

class LineTallyEdgeTest : public ::testing::TestWithParam<TEdgeCase> {};

// Hand-counted, so that the oracle is checked too.
TEST_P(LineTallyEdgeTest, CountsAsCountedByHand) {
  const TEdgeCase& c = GetParam();
  const std::vector<std::string_view> chunks = Cut(c.Stream, c.Cuts);
  ExpectTallyAsOracle(chunks, c.Name);
  TLineTally tally;
  TInputStatistics counts;
  for (const std::string_view chunk : chunks) tally.Take(chunk, counts);
  const TInputStatistics closed = tally.Closed(counts);
  EXPECT_EQ(closed.LinesWithoutDollar, c.WithoutDollar);
  EXPECT_EQ(closed.LinesWithoutCrLf, c.WithoutCrLf);
}

const std::string kFour = kLine + kLine + kLine + kLine;  // 272 bytes
const std::size_t kL = kLine.size();                       // 68

INSTANTIATE_TEST_SUITE_P(
    Edges, LineTallyEdgeTest,
    ::testing::Values(
        TEdgeCase{"CrEndsOneChunkLfStartsTheNext", kFour, {kL - 1, 3 * kL - 1}, 0, 0},
        TEdgeCase{"DollarIsTheLastByteOfAChunk", kFour, {kL + 1, 2 * kL + 1}, 0, 0},
        TEdgeCase{"EmptyChunks", kFour, {0, 0, kL, kL, 4 * kL, 4 * kL}, 0, 0},
        TEdgeCase{"LineLongerThanAChunk",
                  "$" + std::string(300, 'x') + "\r\n" + std::string(300, 'y') + "\n",
                  {20, 120, 290, 302, 303, 500},
                  1,
                  1},
        TEdgeCase{"DollarLateInALongLine", std::string(200, 'x') + "$" + std::string(200, 'x') + "\r\n",
                  {100, 250},
                  0,
                  0},
        TEdgeCase{"BareLfAndCrWithoutLf", kLine + "\n" + kLine + "$A\rB\r\n" + kLine, {30, 100}, 1, 1},
        TEdgeCase{"CrLfDollarAcrossThreeChunks", kLine + kLine, {kL - 2, kL - 1, kL, kL + 1}, 0, 0},
        TEdgeCase{"OpenLineAtTheEnd", kFour + "$GPGGA,1", {100}, 0, 1},
        TEdgeCase{"OpenCrAtTheEnd", kFour + "$GPGGA,1\r", {4 * kL + 9}, 0, 1},
        TEdgeCase{"OnlyLineEnds", std::string(200, '\n'), {1, 17, 100}, 200, 200},
        TEdgeCase{"NulAndHighBytes", std::string("\0\xFF$\x80\r\n\0\r\n", 9) + kFour, {3, 7}, 1, 0}),
    [](const auto& info) { return std::string(info.param.Name); });

// Each line end near a chunk edge, and every chunk size around the block sizes the tally uses.
TEST(LineTally, CountsAsTheOracleForEveryCutOfAShortStream) {
  const std::string stream = kLine + "\n$\r\n\r\n" + kLine + "x\r\n$x\n" + kLine + kLine;
  for (std::size_t first = 0; first <= stream.size(); ++first) {
    for (std::size_t size : {1u, 15u, 16u, 17u, 65u, 66u, 67u, 68u, 130u, 131u}) {
      std::vector<std::size_t> cuts;
      for (std::size_t at = first; at < stream.size(); at += size) cuts.push_back(at);
      ExpectTallyAsOracle(Cut(stream, cuts), "first " + std::to_string(first) + " size " +
                                                 std::to_string(size));
    }
  }
}

}  // namespace
}  // namespace tavgps::test
