// The framer on its own, without the component's filter: every "$" to the first line end
// after it, whatever the checksum or address, at every split of the input.
#include "nmea/SentenceFramer.h"
#include "nmea/StreamFramer.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace tavgps::test {
namespace {

using TSentences = std::vector<std::string>;

TSentences Frame(const std::vector<std::string_view>& chunks, std::string& pending,
                 bool lenient = false) {
  std::string joined;
  TSentences out;
  for (const std::string_view chunk : chunks) {
    FrameSentences(lenient, pending, joined, chunk,
                   [&out](std::string_view sentence) { out.emplace_back(sentence); });
  }
  return out;
}

TEST(SentenceFramer, FramesAlikeAtEverySplitAndInOneByteChunks) {
  const std::string data =
      "noise$A,1*00\r\n"      // text before the "$" is dropped
      "$B,2\r$C\r\n"          // a lone "\r" is data; the sentence runs to the "\r\n"
      "\n\r\n"                // line ends without a "$" frame nothing
      "$D$E,5\r\n"            // glued: from the first "$"
      "$F,unfinished";
  const TSentences expected = {"$A,1*00", "$B,2\r$C", "$D$E,5"};
  for (std::size_t cut = 0; cut <= data.size(); ++cut) {
    std::string pending;
    const std::string_view all(data);
    EXPECT_EQ(Frame({all.substr(0, cut), all.substr(cut)}, pending), expected) << "split at " << cut;
    EXPECT_EQ(pending, "$F,unfinished") << "split at " << cut;
  }
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < data.size(); ++i) bytes.push_back(std::string_view(data).substr(i, 1));
  std::string pending;
  EXPECT_EQ(Frame(bytes, pending), expected) << "one-byte chunks";
  EXPECT_EQ(pending, "$F,unfinished");
}

TEST(SentenceFramer, KeepsASentenceOf4095BytesAndDropsOneOf4096) {
  const std::string longest = "$" + std::string(4094, 'x');
  const std::string tooLong = "$" + std::string(4095, 'y');
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{10000}}) {
    const std::string data = longest + "\r\n" + tooLong + "\r\n$Z\r\n";
    std::vector<std::string_view> chunks;
    for (std::size_t i = 0; i < data.size(); i += chunk)
      chunks.push_back(std::string_view(data).substr(i, chunk));
    std::string pending;
    EXPECT_EQ(Frame(chunks, pending), (TSentences{longest, "$Z"})) << "chunks of " << chunk;
    EXPECT_TRUE(pending.empty()) << "chunks of " << chunk;
  }
}

// The line counts as a byte-by-byte tally makes them of the stream: lines without "$", without
// "\r\n", and how the open line stands.
struct TLineCounts {
  std::size_t WithoutDollar = 0;
  std::size_t WithoutCrLf = 0;
  bool HasDollar = false;
  bool LastWasCr = false;
  void Take(std::string_view bytes) {
    for (const char c : bytes) {
      if (c == '\n') {
        WithoutDollar += !HasDollar;
        WithoutCrLf += !LastWasCr;
        HasDollar = LastWasCr = false;
      } else {
        HasDollar = HasDollar || c == '$';
        LastWasCr = c == '\r';
      }
    }
  }
  bool operator==(const TLineCounts& other) const {
    return WithoutDollar == other.WithoutDollar && WithoutCrLf == other.WithoutCrLf &&
           HasDollar == other.HasDollar && LastWasCr == other.LastWasCr;
  }
};

// What a framer tells the line tally, in order: the bytes it hands over, each sentence line's
// end, and how the open line ends after each chunk; and the counts a tally makes of it, which
// must be those of the stream whatever the framer hands over.
struct TToldLines {
  std::string Told;
  bool OpenLastIsCr = false;
  TLineCounts Counts;
  void TakeLines(std::string_view bytes) {
    Told.append(bytes);
    Counts.Take(bytes);
    if (!bytes.empty()) OpenLastIsCr = Counts.LastWasCr;
  }
  void EndSentenceLine(bool crLf) {
    Told += crLf ? "<crlf>" : "<lf>";
    OpenLastIsCr = false;
    // The line is told to hold a "$": counted as such, so that a line told so wrongly shows.
    Counts.WithoutCrLf += !crLf;
    Counts.HasDollar = Counts.LastWasCr = false;
  }
  void BeginSentenceLine(bool lastIsCr) {
    OpenLastIsCr = lastIsCr;
    Counts.HasDollar = true;
    Counts.LastWasCr = lastIsCr;
  }
  bool LastWasCr() const { return OpenLastIsCr; }
  bool HasDollar() const { return Counts.HasDollar; }
};

// A sink that takes the scan gets, for every sentence, what ScanSentence makes of it, and the
// same sentences, in either framing: the scan is made in the pass that finds the line end,
// block by block, so the cases put the line end, the star and the commas on both sides of a
// block's edge and past the 128 bytes whose commas are kept, with a lone "\r" before the line
// end, lines ended by "\n" alone or "\r\r\n", and lines that begin "$$". The stream's own
// framer, with its fixed buffers, frames alike and keeps the same tail, also across lines
// longer than the bound; so does it with small chunks staged behind the begun sentence, and
// tells the line tally what gives the stream's line counts after every chunk, also when chunks
// of every size follow each other (chunk 0). Lenient framing tells both framers' tallies the
// same; strict framing hands over what it does not know of a sentence's lines, which may
// differ between the two.
TEST(SentenceFramer, AScanningSinkGetsTheScanOfEachSentence) {
  std::mt19937 random(16);
  const std::string alphabet = "GPA,,,,0123456789.*\r\t\x01";  // control bytes too
  const std::string ends[] = {"\r\n", "\r\n", "\r\n", "\n", "\r\r\n"};
  std::string data;
  for (int i = 0; i < 3000; ++i) {
    data += i % 11 == 0 ? "$$" : "$";
    std::size_t length = random() % (i % 10 == 0 ? 300 : 90);
    if (i % 500 == 7) length = 4090 + random() % 12;  // about the bound, both sides
    if (i % 1000 == 9) length = 9000;                 // past it, with "$"s inside
    for (std::size_t j = 0; j < length; ++j) {
      // A bare "\n" (or two) inside some short lines, and a "$" inside others.
      if (length < 300 && (i % 13 == 5 || i % 26 == 6) && (j == length / 2 || j == length / 4)) {
        data += '\n';
      } else if (length < 300 && i % 17 == 3 && j == length / 3) {
        data += '$';
      } else {
        data += length > 5000 && j % 3000 == 1500 ? '$' : alphabet[random() % alphabet.size()];
      }
    }
    data += ends[random() % 5];
    if (i % 7 == 0) data += "noise";
  }
  for (const bool lenient : {false, true}) {
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{64},
                                    std::size_t{200}, std::size_t{4096}, std::size_t{5000},
                                    data.size(), std::size_t{0}}) {
      std::string pending;
      std::string joined;
      TSentenceFramer framer;
      TSentenceFramer staged;
      TJoinedLine line;
      TJoinedLine stagedLine;
      TToldLines framerLines;
      TToldLines stagedLines;
      TSentences plain;
      TSentences scanned;
      TSentences streamed;
      TSentences stagedOut;
      int mismatches = 0;
      TLineCounts stream;
      std::mt19937 sizes(7);
      const auto nextSize = [&] {
        if (chunk != 0) return chunk;
        const std::size_t pick[] = {1, 2, 15, 16, 17, 64, 100, 383, 384, 385, 4096};
        return pick[sizes() % std::size(pick)];
      };
      const auto expectScan = [&](std::string_view sentence, const TSentenceScan& scan) {
        const TSentenceScan expected = ScanSentence(sentence);
        if ((scan.Commas != expected.Commas || scan.Star != expected.Star ||
             scan.Sum != expected.Sum) &&
            ++mismatches <= 3) {
          ADD_FAILURE() << "scan of " << sentence << " in chunks of " << chunk
                        << (lenient ? ", lenient" : "");
        }
      };
      for (std::size_t at = 0, size = nextSize(); at < data.size(); at += size, size = nextSize()) {
        const std::string_view piece = std::string_view(data).substr(at, size);
        std::string plainPending = pending;
        std::string plainJoined;
        FrameSentences(lenient, plainPending, plainJoined, piece,
                       [&](std::string_view sentence) { plain.emplace_back(sentence); });
        FrameSentences(lenient, pending, joined, piece,
                       [&](std::string_view sentence, const TSentenceScan& scan) {
                         scanned.emplace_back(sentence);
                         expectScan(sentence, scan);
                       });
        framer.Frame(
            lenient, line, piece,
            [&](std::string_view sentence, const TSentenceScan& scan) {
              streamed.emplace_back(sentence);
              expectScan(sentence, scan);
            },
            framerLines);
        const auto stagedSink = [&](std::string_view sentence, const TSentenceScan& scan) {
          stagedOut.emplace_back(sentence);
          expectScan(sentence, scan);
        };
        if (staged.Stages(lenient, piece)) {
          staged.FrameStaged(lenient, piece, stagedSink, stagedLines);
        } else {
          staged.Frame(lenient, stagedLine, piece, stagedSink, stagedLines);
        }
        EXPECT_EQ(pending, plainPending);
        for (const TSentenceFramer* each : {&framer, &staged}) {
          if (each->Pending() != pending && ++mismatches <= 3) {
            ADD_FAILURE() << "tail " << each->Pending().substr(0, 40) << " in chunks of "
                          << chunk << (lenient ? ", lenient" : "")
                          << (each == &staged ? ", staged" : "");
          }
        }
        if (stagedLines.OpenLastIsCr != framerLines.OpenLastIsCr && ++mismatches <= 3)
          ADD_FAILURE() << "open line in chunks of " << chunk << (lenient ? ", lenient" : "");
        stream.Take(piece);
        if ((!(framerLines.Counts == stream) || !(stagedLines.Counts == stream)) &&
            ++mismatches <= 3) {
          ADD_FAILURE() << "line counts at " << at << " in chunks of " << chunk
                        << (lenient ? ", lenient" : "") << ": " << stream.WithoutDollar << "/"
                        << stream.WithoutCrLf << " framer " << framerLines.Counts.WithoutDollar
                        << "/" << framerLines.Counts.WithoutCrLf << " staged "
                        << stagedLines.Counts.WithoutDollar << "/"
                        << stagedLines.Counts.WithoutCrLf;
        }
      }
      EXPECT_EQ(scanned, plain) << "chunks of " << chunk << (lenient ? ", lenient" : "");
      EXPECT_EQ(streamed, plain) << "chunks of " << chunk << (lenient ? ", lenient" : "");
      EXPECT_EQ(stagedOut, plain) << "chunks of " << chunk << (lenient ? ", lenient" : "");
      if (lenient) {
        EXPECT_TRUE(stagedLines.Told == framerLines.Told) << "lines told in chunks of " << chunk;
      }
      EXPECT_GT(scanned.size(), lenient ? 2900u : 2000u) << "chunks of " << chunk;
    }
  }
}

// Lenient framing: LF alone ends a sentence, the CRs before it are dropped, "$$" is one "$";
// everything else as strict framing does it.
TEST(SentenceFramer, LenientFramingReadsLfCrCrLfAndDoubledDollarAtEverySplit) {
  const std::string data =
      "noise$A,1*00\n"        // LF alone
      "$B,2\r\r\n"            // CR CR LF: both CRs go
      "$$C,3\r\n"             // a doubled "$"
      "$D,4\r$E\n"            // a CR inside stays
      "\n\r\n$\n"             // empty lines frame nothing; a lone "$" is a (bad) sentence
      "$F$G,7\n"              // glued: from the first "$"
      "$$H,unfinished\r";
  const TSentences expected = {"$A,1*00", "$B,2", "$C,3", "$D,4\r$E", "$", "$F$G,7"};
  const std::string_view all(data);
  for (std::size_t cut = 0; cut <= data.size(); ++cut) {
    std::string pending;
    EXPECT_EQ(Frame({all.substr(0, cut), all.substr(cut)}, pending, true), expected)
        << "split at " << cut;
    EXPECT_EQ(pending, "$$H,unfinished\r") << "split at " << cut;
  }
  std::vector<std::string_view> bytes;
  for (std::size_t i = 0; i < data.size(); ++i) bytes.push_back(all.substr(i, 1));
  std::string pending;
  EXPECT_EQ(Frame(bytes, pending, true), expected) << "one-byte chunks";
  // The control's default reads only what CR LF ends, from its first "$".
  pending.clear();
  EXPECT_EQ(Frame({all}, pending),
            (TSentences{"$A,1*00\n$B,2\r", "$$C,3", "$D,4\r$E\n\n"}));
  EXPECT_EQ(pending, "$\n$F$G,7\n$$H,unfinished\r");
}

// Its raw line, CRs included, is kept up to 4095 bytes, as a strict sentence is.
TEST(SentenceFramer, LenientFramingKeepsALineOf4095BytesAndDropsOneOf4096) {
  const std::string longest = "$" + std::string(4094, 'x');
  const std::string withCrs = "$" + std::string(4092, 'w');
  const std::string tooLong = "$" + std::string(4093, 'y') + "\r\r";
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{100}, std::size_t{10000}}) {
    const std::string data = longest + "\n" + withCrs + "\r\r\n" + tooLong + "\n$Z\n";
    std::vector<std::string_view> chunks;
    for (std::size_t i = 0; i < data.size(); i += chunk)
      chunks.push_back(std::string_view(data).substr(i, chunk));
    std::string pending;
    EXPECT_EQ(Frame(chunks, pending, true), (TSentences{longest, withCrs, "$Z"}))
        << "chunks of " << chunk;
    EXPECT_TRUE(pending.empty()) << "chunks of " << chunk;
  }
}

}  // namespace
}  // namespace tavgps::test
