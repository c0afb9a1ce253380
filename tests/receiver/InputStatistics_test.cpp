#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "receiver/InputStatistics.h"
#include "receiver/TavGPSReceiverX.h"
#include "support/EventRecorder.h"
#include "support/SentenceLines.h"
#include "support/TestReceiver.h"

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

// A stream for strict framing that holds what its line tally must tell apart: sentences with
// a bare "\n" (one or two) inside, bare "\n"s and lines without "$" between sentences, "\r\r\n",
// lone "\r"s, "$$" and "$"s inside lines, and lines past 4096 bytes with or without a "$" (late,
// or before a bare "\n").
std::string StrictStream(std::mt19937& rng, std::size_t size) {
  const std::string sentences[] = {
      WithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"),
      WithChecksum("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W"),
      WithChecksum("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1"),
      WithChecksum("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K"),
      WithChecksum("$GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45"),
      WithChecksum("$GNGGA,123520,4807.040,N,01131.002,E,1,08,0.9,546.0,M,46.9,M,,"),
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00"};  // bad checksum
  const auto sentence = [&] { return sentences[rng() % std::size(sentences)]; };
  const auto inside = [&](std::string text, std::string_view what) {
    return text.insert(1 + rng() % (text.size() - 1), what);
  };
  std::string out;
  while (out.size() < size) {
    switch (rng() % 24) {
      case 0: out += inside(sentence(), "\n") + "\r\n"; break;
      case 1: out += inside(inside(sentence(), "\n"), "\n") + "\r\n"; break;
      case 2: out += inside(inside(sentence(), "\n"), "$") + "\r\n"; break;
      case 3: out += "\n"; break;
      case 4: out += "noise without a dollar\r\n"; break;
      case 5: out += "noise\n\n"; break;
      case 6: out += sentence() + "\r\r\n"; break;
      case 7: out += inside(sentence(), "\r") + "\r\n"; break;
      case 8: out += "$" + sentence() + "\r\n"; break;
      case 9: out += "x$y" + sentence() + "\r\n"; break;
      case 10: out += sentence() + "\n"; break;
      case 11:
        if (rng() % 4 == 0) {
          const std::size_t length = 4000 + rng() % 300;
          switch (rng() % 4) {
            case 0: out += "$" + std::string(length, 'x') + "\r\n"; break;
            case 1: out += std::string(length, 'y') + "$z\r\n"; break;
            case 2: out += "$" + std::string(length / 2, 'x') + "\n" + std::string(length, 'w') + "\r\n"; break;
            default: out += std::string(length, 'v') + "\n"; break;
          }
        }
        break;
      default: out += sentence() + "\r\n"; break;
    }
  }
  if (rng() % 2 == 0) out += sentence().substr(0, 20);  // a sentence left open
  return out;
}

// Chunk sizes about the framing's block and buffer sizes, each alone and all mixed (with empty
// chunks), and cuts after every "\r".
std::vector<std::vector<std::string_view>> Chunkings(std::mt19937& rng, std::string_view stream) {
  const std::size_t sizes[] = {1, 7, 16, 17, 64, 100, 511, 512, 513, 4096};
  std::vector<std::vector<std::string_view>> chunkings;
  for (const std::size_t size : sizes) {
    auto& chunks = chunkings.emplace_back();
    for (std::size_t at = 0; at < stream.size(); at += size) chunks.push_back(stream.substr(at, size));
  }
  for (int mixed = 0; mixed < 3; ++mixed) {
    auto& chunks = chunkings.emplace_back();
    for (std::string_view rest = stream; !rest.empty();) {
      const unsigned kind = rng() % 20;
      const std::size_t size = kind == 0 ? 0 : kind < 12 ? sizes[rng() % std::size(sizes)] : 1 + rng() % 600;
      chunks.push_back(rest.substr(0, size));
      rest.remove_prefix(chunks.back().size());
    }
  }
  auto& chunks = chunkings.emplace_back();
  for (std::size_t from = 0; from < stream.size();) {
    std::size_t cr = stream.find('\r', from);
    const std::size_t to = cr == std::string_view::npos ? stream.size() : cr + 1;
    chunks.push_back(stream.substr(from, to - from));
    from = to;
  }
  return chunkings;
}

struct TFedComponent {
  std::unique_ptr<TTavGPSReceiverX> Rx = MakeReceiver();
  TEventRecorder Recorder{*Rx};
  std::vector<std::string> Extracted;
  std::unique_ptr<TTavGPSReceiverX> Extractor = MakeReceiver();
  TFedComponent() {
    Rx->SetTalkers("*");
    Extractor->SetTalkers("*");
  }
  void Feed(std::string_view chunk) {
    Rx->ProcessReceived(TExactCopy(chunk).View());
    for (auto& sentence : Extractor->ExtractSentences(TExactCopy(chunk).View()))
      Extracted.push_back(std::move(sentence));
  }
};

bool SameStatistics(const TInputStatistics& a, const TInputStatistics& b) {
  return a.Accepted == b.Accepted && a.RejectedByTalker == b.RejectedByTalker &&
         a.BadChecksum == b.BadChecksum && a.FilteredByType == b.FilteredByType &&
         a.LinesWithoutDollar == b.LinesWithoutDollar && a.LinesWithoutCrLf == b.LinesWithoutCrLf &&
         a.Bytes == b.Bytes;
}

std::string Text(const TInputStatistics& s) {
  return std::to_string(s.Accepted) + "/" + std::to_string(s.RejectedByTalker) + "/" +
         std::to_string(s.BadChecksum) + "/" + std::to_string(s.FilteredByType) + " lines " +
         std::to_string(s.LinesWithoutDollar) + "/" + std::to_string(s.LinesWithoutCrLf) +
         " bytes " + std::to_string(s.Bytes);
}

// Strict framing tells the line tally what it learns of the lines in its own pass, and hands
// over the bytes of a line it does not know as clean: through the component, in every chunking,
// the line counts after every chunk are the byte oracle's, and at the end every statistic, every
// event and every extracted sentence is what the same bytes give in one piece, the line counts
// what a tally that takes the whole stream gives.
TEST(LineTally, StrictFramingCountsInItsOwnPassAsTheWholeStreamDoes) {
  std::mt19937 rng(20270104);
  for (int round = 0; round < 8; ++round) {
    const std::string stream = StrictStream(rng, 6000 + rng() % 30000);
    TFedComponent whole;
    whole.Feed(stream);
    const TInputStatistics expected = whole.Rx->InputStatistics();
    TLineTally tally;
    TInputStatistics tallied;
    tally.Take(stream, tallied);
    tallied = tally.Closed(tallied);
    ASSERT_EQ(expected.LinesWithoutDollar, tallied.LinesWithoutDollar) << "round " << round;
    ASSERT_EQ(expected.LinesWithoutCrLf, tallied.LinesWithoutCrLf) << "round " << round;
    ASSERT_GT(expected.Accepted, 20u) << "round " << round;
    ASSERT_GT(expected.LinesWithoutCrLf, 5u) << "round " << round;
    ASSERT_GT(expected.LinesWithoutDollar, 5u) << "round " << round;
    const auto chunkings = Chunkings(rng, stream);
    for (std::size_t c = 0; c < chunkings.size(); ++c) {
      const std::string what = "round " + std::to_string(round) + ", chunking " + std::to_string(c);
      TFedComponent fed;
      TByteTally oracle;
      std::uint64_t bytes = 0;
      for (std::size_t i = 0; i < chunkings[c].size(); ++i) {
        fed.Feed(chunkings[c][i]);
        oracle.Take(chunkings[c][i]);
        bytes += chunkings[c][i].size();
        const TInputStatistics counts = fed.Rx->InputStatistics();
        const TByteTally closed = oracle.Closed();
        ASSERT_EQ(counts.LinesWithoutDollar, closed.WithoutDollar) << what << ", chunk " << i;
        ASSERT_EQ(counts.LinesWithoutCrLf, closed.WithoutCrLf) << what << ", chunk " << i;
        ASSERT_EQ(counts.Bytes, bytes) << what << ", chunk " << i;
        const TInputStatistics extractorCounts = fed.Extractor->InputStatistics();
        ASSERT_EQ(extractorCounts.LinesWithoutDollar, closed.WithoutDollar) << what << ", chunk " << i;
        ASSERT_EQ(extractorCounts.LinesWithoutCrLf, closed.WithoutCrLf) << what << ", chunk " << i;
      }
      EXPECT_TRUE(SameStatistics(fed.Rx->InputStatistics(), expected))
          << what << ": " << Text(fed.Rx->InputStatistics()) << " against " << Text(expected);
      EXPECT_TRUE(SameStatistics(fed.Extractor->InputStatistics(), expected))
          << what << ", extracted: " << Text(fed.Extractor->InputStatistics());
      EXPECT_TRUE(fed.Recorder.Events == whole.Recorder.Events) << what << ": events";
      EXPECT_TRUE(fed.Extracted == whole.Extracted) << what << ": extracted sentences";
      EXPECT_EQ(fed.Rx->PendingData(), whole.Rx->PendingData()) << what;
    }
  }
}

}  // namespace
}  // namespace tavgps::test
