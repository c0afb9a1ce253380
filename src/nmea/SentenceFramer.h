#pragma once
// Cuts sentences, from a "$" up to the first "\r\n" after it, out of a stream that arrives in
// chunks of any size. The work is linear in the input: the unfinished tail is never rescanned
// and the rest of a buffer is never copied.
//
// Lenient framing reads the lines that captures and network feeds carry: a sentence ends at the
// first "\n" after its "$", the "\r"s before that "\n" are not part of it, and a "$$" start
// counts as one "$".
#include <algorithm>
#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

#include "nmea/ByteScan.h"
#include "nmea/SentenceScan.h"
#include "nmea/StagedScan.h"

namespace tavgps {

// An unfinished sentence is kept up to this many bytes; a longer one is dropped and framing
// resumes at the next "$" after its start. A complete sentence is therefore at most one byte
// shorter, whatever the chunking.
constexpr std::size_t MaxPendingData = 4096;
constexpr std::size_t MaxSentenceLength = MaxPendingData - 1;

// A sentence's bytes kept between chunks, or joined across two: a buffer of fixed size, so that
// keeping and joining them are plain copies, with no allocation and no library call. Its
// members are named as std::string's, so that the framing takes either.
class TLineBuffer {
 public:
  std::string_view View() const { return {Bytes_.data(), Size_}; }
  std::size_t size() const { return Size_; }
  bool empty() const { return Size_ == 0; }
  char back() const { return Bytes_[Size_ - 1]; }
  void clear() { Size_ = 0; }
  void assign(std::string_view text) {
    Size_ = 0;
    append(text);
  }
  void append(std::string_view text) {
    assert(text.size() <= MaxPendingData - Size_);
    if (!text.empty()) std::memcpy(Bytes_.data() + Size_, text.data(), text.size());
    Size_ += text.size();
  }
  // A copy of another buffer, a block of 16 at a time with no call: the begun sentence is
  // copied so for every chunk that finishes one.
  void assign(const TLineBuffer& other) {
    for (std::size_t at = 0; at < other.Size_; at += 16)
      std::memcpy(Bytes_.data() + at, other.Bytes_.data() + at, 16);
    Size_ = other.Size_;
  }

 private:
  // The copy of the last block runs up to 15 bytes past the text: zeroed once, so that it
  // never reads a byte not set.
  std::array<char, MaxPendingData + 16> Bytes_{};
  std::size_t Size_ = 0;
};

// Where a sentence begun in one chunk is finished by the next: the line (at most
// MaxPendingData bytes as framed), and, for the rare begun sentence that outgrows its bound,
// the whole of both.
struct TJoinedLine {
  TLineBuffer Line;
  std::string Long;
};

namespace framing {

inline std::string_view View(const std::string& text) { return text; }
inline std::string_view View(const TLineBuffer& text) { return text.View(); }
inline void AssignLine(std::string& line, const std::string& pending) { line.assign(pending); }
inline void AssignLine(TLineBuffer& line, const TLineBuffer& pending) { line.assign(pending); }
inline std::string& LineOf(std::string& joined) { return joined; }
inline TLineBuffer& LineOf(TJoinedLine& joined) { return joined.Line; }
inline std::string& LongOf(std::string& joined) { return joined; }
inline std::string& LongOf(TJoinedLine& joined) { return joined.Long; }

// What framing tells a tally of the stream's lines (split at "\n") as it goes, so that the
// tally need not pass over the bytes again: any bytes it did not frame, or whose lines it does
// not know (TakeLines), a line holding a sentence that ended (whether by "\r\n"), and the open
// line a begun sentence holds (whether its last byte is "\r"). The tally is asked how its
// open line stands when a strict sentence's first bytes were handed over: one may hold a bare
// "\n". This one tallies nothing.
struct TNoLines {
  void TakeLines(std::string_view) {}
  void EndSentenceLine(bool /*crLf*/) {}
  void BeginSentenceLine(bool /*lastIsCr*/) {}
  bool LastWasCr() const { return false; }
  bool HasDollar() const { return false; }
};

// Of the bytes below "\r" + 1 in a search's block (ends, bit i for byte at + i): the first
// "\r\n" that lies wholly before end, or npos; bareLf is set at a "\n" before it.
// Whole: the block ends before end.
template <bool Whole>
inline std::size_t FirstLineEnd(const char* data, std::size_t at, unsigned ends, std::size_t end,
                                bool& bareLf) {
  for (; ends != 0; ends &= ends - 1) {
    const std::size_t byte = at + static_cast<unsigned>(__builtin_ctz(ends));
    if (data[byte] == '\n') {
      bareLf = true;
    } else if (data[byte] == '\r' && (Whole || byte + 1 < end) && data[byte + 1] == '\n') {
      return byte;
    }
  }
  return std::string_view::npos;
}

// The position of the first "\r\n" that lies wholly in [from, end), or npos; bareLf is set
// when a "\n" lies in [from, end) before it, so that the lines of what was searched are known
// too. A "\n" at from is bare: from never follows a "\r" the search left behind.
inline std::size_t FindLineEnd(std::string_view buffer, std::size_t from, std::size_t end,
                               bool& bareLf) {
  // A sentence's end is a few blocks of 16 bytes away: compared here a block at a time, with
  // no call. "\r" and "\n" with the other control bytes below them, in one comparison.
  using namespace bytescan;
  const char* data = buffer.data();
  for (; from + 16 < end; from += 16) {
    const unsigned ends = BlockBelow(LoadBlock(data + from), '\r' + 1);
    if (ends == 0) continue;
    const std::size_t cr = FirstLineEnd<true>(data, from, ends, end, bareLf);
    if (cr != std::string_view::npos) return cr;
  }
  if (from >= end) return std::string_view::npos;
  if (end >= 16) {
    // The last bytes: the 16 that end at end, less those already seen, with no call.
    const std::size_t blockAt = end - 16;
    const unsigned ends =
        BlockBelow(LoadBlock(data + blockAt), '\r' + 1) & (0xFFFFu << (from - blockAt));
    return FirstLineEnd<false>(data, blockAt, ends, end, bareLf);
  }
  for (; from < end; ++from) {
    if (data[from] == '\n') {
      bareLf = true;
    } else if (data[from] == '\r' && from + 1 < end && data[from + 1] == '\n') {
      return from;
    }
  }
  return std::string_view::npos;
}

// A sink that takes each sentence with its scan (ScanSentence's result) gets the scan made in
// the pass that finds the sentence's end, so that its bytes are gone over once.
template <class Sink>
constexpr bool WantsScan = std::is_invocable_v<Sink&, std::string_view, const TSentenceScan&>;

template <class Sink>
void Deliver(Sink& sink, std::string_view sentence) {
  if constexpr (WantsScan<Sink>) {
    TSentenceScan scan;
    detail::ScanInline(sentence, scan);
    sink(sentence, scan);
  } else {
    sink(sentence);
  }
}

// ---- Lenient framing ----
// The raw line, "$" to "\n" exclusive and its "\r"s included, is at most MaxSentenceLength
// bytes, so an unfinished one is kept in MaxPendingData as in strict framing.

// The position of the first "\n" in [from, end), or npos.
inline std::size_t FindLineFeed(std::string_view buffer, std::size_t from, std::size_t end) {
  const char* data = buffer.data();
  for (; from + 16 <= end; from += 16) {
    const unsigned lfs = bytescan::BlockMatches(bytescan::LoadBlock(data + from), '\n');
    if (lfs != 0) return from + static_cast<unsigned>(__builtin_ctz(lfs));
  }
  if (from >= end) return std::string_view::npos;
  if (end >= 16) {
    // The last bytes: the 16 that end at end, less those already seen, with no call.
    const std::size_t blockAt = end - 16;
    const unsigned lfs =
        bytescan::BlockMatches(bytescan::LoadBlock(data + blockAt), '\n') >> (from - blockAt);
    return lfs != 0 ? from + static_cast<unsigned>(__builtin_ctz(lfs)) : std::string_view::npos;
  }
  const void* found = std::memchr(data + from, '\n', end - from);
  return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
               : std::string_view::npos;
}

// The sentence of a raw line: its "\r"s at the end and the first "$" of a "$$" start dropped.
inline std::string_view LenientSentence(std::string_view line) {
  while (line.size() > 1 && line.back() == '\r') line.remove_suffix(1);
  while (line.size() > 1 && line[1] == '$') line.remove_prefix(1);
  return line;
}

// The end of the sentence whose "$" is at dollar, found while its bytes are scanned into scan
// as ScanSentence would, for a line that holds no control byte before its end: "\r\n", or
// with EndsAtLf a "\n" alone too (so no other "\n"). The sentence ends at lineEnd, its line's
// "\n" is at lineFeed. False at any other control byte, or when the window's last block is
// reached first; lineEnd is then where the search stopped (no line end or control byte lies
// before it).
template <bool EndsAtLf>
inline bool FindEndScanning(std::string_view buffer, std::size_t dollar, std::size_t end,
                            std::size_t& lineEnd, std::size_t& lineFeed, TSentenceScan& scan) {
  using namespace bytescan;
  const char* data = buffer.data() + dollar;
  const std::size_t size = end - dollar;
  detail::TScanner scanner;
  std::size_t at = 0;
  for (; at + 16 < size; at += 16) {
    const TBlock block = LoadBlock(data + at);
    // "\r" and "\n" with the other control bytes below them, in one comparison.
    const unsigned ends = BlockBelow(block, '\r' + 1);
    if (ends == 0) {
      scanner.Take(block, at, 0);
      continue;
    }
    const auto first = static_cast<unsigned>(__builtin_ctz(ends));
    lineEnd = dollar + at + first;
    const char byte = data[at + first];
    if (byte == '\r' && data[at + first + 1] == '\n') {
      lineFeed = lineEnd + 1;
    } else if (EndsAtLf && byte == '\n') {
      lineFeed = lineEnd;
    } else {
      return false;
    }
    scanner.TakeHead(block, at, first);
    scanner.Result(data[0], scan);
    return true;
  }
  lineEnd = dollar + at;
  return false;
}

// What tells the two framings apart where they cut a buffer into sentences.
struct TStrictRule {
  static constexpr std::size_t LongestLine = MaxSentenceLength + 2;  // with its "\r\n"
  static constexpr std::size_t LongestTail = MaxPendingData;
  static constexpr bool ScansDoubledDollar = true;
  // A sentence may hold a "\n" that ends a line: the search notes one.
  static constexpr bool HoldsBareLf = true;
  // The sentence's end by the pass that scans it, and the position of its line's "\n".
  static bool FindScanning(std::string_view buffer, std::size_t dollar, std::size_t end,
                           std::size_t& found, std::size_t& lineFeed, TSentenceScan& scan) {
    return FindEndScanning<false>(buffer, dollar, end, found, lineFeed, scan);
  }
  static TScanStep ScanOn(const char* data, std::size_t size, detail::TScanner& scanner,
                          std::size_t& at, std::size_t& lineEnd, std::size_t& lineFeed,
                          TSentenceScan& scan) {
    return ScanToLineEndOn(data, size, scanner, at, lineEnd, lineFeed, scan);
  }
  // The line's "\n" by the search, or npos; bareLf set at a "\n" searched before it.
  static std::size_t FindEnd(std::string_view buffer, std::size_t from, std::size_t end,
                             bool& bareLf) {
    const std::size_t cr = FindLineEnd(buffer, from, end, bareLf);
    return cr == std::string_view::npos ? cr : cr + 1;
  }
  static std::string_view Sentence(std::string_view line) {
    line.remove_suffix(1);
    return line;
  }
  // Past a sentence dropped for its length: how far the buffer holds no line end begun.
  static std::size_t Searched(std::size_t windowEnd) { return windowEnd - 1; }
};

struct TLenientRule {
  static constexpr std::size_t LongestLine = MaxSentenceLength + 1;
  static constexpr std::size_t LongestTail = MaxSentenceLength;
  static constexpr bool ScansDoubledDollar = false;  // a "$$" line is left to the search
  static constexpr bool HoldsBareLf = false;
  static bool FindScanning(std::string_view buffer, std::size_t dollar, std::size_t end,
                           std::size_t& found, std::size_t& lineFeed, TSentenceScan& scan) {
    return FindEndScanning<true>(buffer, dollar, end, found, lineFeed, scan);
  }
  static TScanStep ScanOn(const char* data, std::size_t size, detail::TScanner& scanner,
                          std::size_t& at, std::size_t& lineEnd, std::size_t& lineFeed,
                          TSentenceScan& scan) {
    return ScanToLineFeedOn(data, size, scanner, at, lineEnd, lineFeed, scan);
  }
  static std::size_t FindEnd(std::string_view buffer, std::size_t from, std::size_t end,
                             bool& /*bareLf*/) {
    return FindLineFeed(buffer, from, end);
  }
  static std::string_view Sentence(std::string_view line) { return LenientSentence(line); }
  static std::size_t Searched(std::size_t windowEnd) { return windowEnd; }
};

// Frames buffer from position pos by the rule; lineEndFrom tells how far the buffer is already
// known to hold no line end. The tail from the last unfinished "$" goes to pending, and the
// bytes from pos on to lines.
template <class Rule, class Pending, class Sink, class Lines>
[[gnu::always_inline]] inline void FrameLinesFrom(std::string_view buffer, std::size_t pos,
                                                  std::size_t lineEndFrom, Pending& pending,
                                                  Sink& sink, Lines& lines) {
  std::size_t tallied = pos;
  // The line of a sentence from the "$" at dollar to the "\n" at lineFeed holds a "$" and, when
  // clean, no other "\n": only the bytes before the "$" are left to the tally. A strict
  // sentence not known to be clean is handed over whole.
  const auto endLine = [&](std::size_t dollar, std::size_t lineFeed, bool clean) {
    if (dollar > tallied) lines.TakeLines(buffer.substr(tallied, dollar - tallied));
    if constexpr (Rule::HoldsBareLf) {
      if (!clean) {
        lines.TakeLines(buffer.substr(dollar, lineFeed + 1 - dollar));
        tallied = lineFeed + 1;
        return;
      }
    }
    lines.EndSentenceLine(buffer[lineFeed - 1] == '\r');
    tallied = lineFeed + 1;
  };
  for (;;) {
    // A sentence mostly follows the line end of the one before it: no search then.
    const auto dollar =
        pos < buffer.size() && buffer[pos] == '$' ? pos : buffer.find('$', pos);
    if (dollar == std::string_view::npos) {
      if (tallied < buffer.size()) lines.TakeLines(buffer.substr(tallied));
      return;
    }
    const auto windowEnd = std::min(buffer.size(), dollar + Rule::LongestLine);
    std::size_t searchFrom = std::max(dollar + 1, lineEndFrom);
    if constexpr (WantsScan<Sink>) {
      // Near the buffer's end the sentence mostly runs on into the next chunk: searched only.
      // Past a sentence dropped for its length the search goes on from where it stopped.
      if (lineEndFrom <= dollar + 1 && windowEnd - dollar >= 128 &&
          (Rule::ScansDoubledDollar || buffer[dollar + 1] != '$')) {
        TSentenceScan scan;
        std::size_t found = 0;
        std::size_t lineFeed = 0;
        if (Rule::FindScanning(buffer, dollar, windowEnd, found, lineFeed, scan)) {
          endLine(dollar, lineFeed, true);
          sink(buffer.substr(dollar, found - dollar), scan);
          pos = lineFeed + 1;
          continue;
        }
        searchFrom = std::max(searchFrom, found);
      }
    }
    // The bytes after the "$" are clean up to where the search starts, unless it goes on
    // past a sentence dropped for its length.
    bool bareLf = false;
    if constexpr (Rule::HoldsBareLf) bareLf = lineEndFrom > dollar + 1;
    const auto lineFeed = Rule::FindEnd(buffer, searchFrom, windowEnd, bareLf);
    if (lineFeed != std::string_view::npos) {
      endLine(dollar, lineFeed, !bareLf);
      Deliver(sink, Rule::Sentence(buffer.substr(dollar, lineFeed - dollar)));
      pos = lineFeed + 1;
      continue;
    }
    if (buffer.size() - dollar <= Rule::LongestTail) {
      // The tail holds no line end: the window reaches its end.
      if (dollar > tallied) lines.TakeLines(buffer.substr(tallied, dollar - tallied));
      if (Rule::HoldsBareLf && bareLf) {
        lines.TakeLines(buffer.substr(dollar));
      } else {
        lines.BeginSentenceLine(buffer.back() == '\r');
      }
      pending.assign(buffer.substr(dollar));
      return;
    }
    lineEndFrom = std::max(lineEndFrom, Rule::Searched(windowEnd));
    pos = dollar + 1;
  }
}

// The component's chunk paths frame in either way: which loop is taken inline is set here, not
// left to the inliner, whose choice flips with their size and then costs the lenient path's
// registers (four percent at one-byte chunks). The lenient loop of the joined path is inline;
// the strict one, that of a sentence past its bound and that of a staged chunk are apart.
template <class Pending, class Sink, class Lines>
[[gnu::noinline]] void FrameFrom(std::string_view buffer, std::size_t pos,
                                 std::size_t lineEndFrom, Pending& pending, Sink& sink,
                                 Lines& lines) {
  FrameLinesFrom<TStrictRule>(buffer, pos, lineEndFrom, pending, sink, lines);
}

template <class Pending, class Sink, class Lines>
[[gnu::always_inline]] inline void FrameLenientFrom(std::string_view buffer, std::size_t pos,
                                                    std::size_t lineEndFrom, Pending& pending,
                                                    Sink& sink, Lines& lines) {
  FrameLinesFrom<TLenientRule>(buffer, pos, lineEndFrom, pending, sink, lines);
}

// A chunk framed on its own, with nothing begun before it.
template <class Rule, class Pending, class Sink, class Lines>
[[gnu::noinline]] void FrameApart(std::string_view chunk, Pending& pending, Sink& sink,
                                  Lines& lines) {
  FrameLinesFrom<Rule>(chunk, 0, 0, pending, sink, lines);
}

template <class Rule, class Pending, class Sink>
[[gnu::noinline]] void FrameOverflow(std::string_view whole, std::size_t known, Pending& pending,
                                     Sink& sink) {
  TNoLines told;  // the chunk was handed to the tally
  FrameLinesFrom<Rule>(whole, 1, known, pending, sink, told);
}

// Frames pending followed by chunk, strictly; see FrameSentences. The chunk's bytes go to
// lines as well: the begun sentence's were told, so its line is clean when the tally's open
// line holds a "$" and the chunk no "\n" before the sentence's end.
// Inline, as the lenient one, in the component's chunk path: taking it apart costs the chunk
// of 4 KiB two percent.
template <class Pending, class Joined, class Sink, class Lines>
[[gnu::always_inline]] inline void FrameJoined(Pending& pending, Joined& joined,
                                               std::string_view chunk, Sink& sink,
                                               Lines& lines) {
  std::size_t pos = 0;
  if (!pending.empty()) {
    const std::size_t region = std::min(chunk.size(), MaxPendingData + 1 - pending.size());
    std::size_t lineEnd = std::string_view::npos;
    bool bareLf = false;
    auto& line = LineOf(joined);
    if (pending.back() == '\r' && !chunk.empty() && chunk[0] == '\n') {
      line.assign(View(pending).substr(0, pending.size() - 1));
      pos = 1;
    } else if ((lineEnd = FindLineEnd(chunk, 0, region, bareLf)) != std::string_view::npos) {
      AssignLine(line, pending);
      line.append(chunk.substr(0, lineEnd));
      pos = lineEnd + 2;
    } else if (pending.size() + chunk.size() <= MaxPendingData) {
      pending.append(chunk);
      if (!bareLf && lines.HasDollar()) {
        if (!chunk.empty()) lines.BeginSentenceLine(chunk.back() == '\r');
      } else {
        lines.TakeLines(chunk);
      }
      return;
    } else {
      // The begun sentence overflows: rare, so the two parts are joined to resume inside it.
      lines.TakeLines(chunk);
      std::string& whole = LongOf(joined);
      whole.assign(View(pending));
      whole.append(chunk);
      const std::size_t known = pending.size() - 1;
      pending.clear();
      FrameOverflow<TStrictRule>(whole, known, pending, sink);
      return;
    }
    if (!bareLf && lines.HasDollar()) {
      lines.EndSentenceLine(true);
    } else {
      lines.TakeLines(chunk.substr(0, pos));
    }
    pending.clear();
    Deliver(sink, View(line));
  }
  FrameFrom(chunk, pos, 0, pending, sink, lines);
}

// Frames pending followed by chunk, leniently; see FrameSentencesLeniently. The chunk's bytes
// go to lines as well.
template <class Pending, class Joined, class Sink, class Lines>
[[gnu::always_inline]] inline void FrameJoinedLeniently(Pending& pending, Joined& joined,
                                                        std::string_view chunk, Sink& sink,
                                                        Lines& lines) {
  std::size_t pos = 0;
  if (!pending.empty() && !chunk.empty()) {
    const std::size_t region = std::min(chunk.size(), MaxPendingData - pending.size());
    const std::size_t lineEnd = FindLineFeed(chunk, 0, region);
    if (lineEnd != std::string_view::npos) {
      auto& line = LineOf(joined);
      AssignLine(line, pending);
      line.append(chunk.substr(0, lineEnd));
      pos = lineEnd + 1;
      pending.clear();
      lines.EndSentenceLine(lineEnd > 0 ? chunk[lineEnd - 1] == '\r' : lines.LastWasCr());
      Deliver(sink, LenientSentence(View(line)));
    } else if (pending.size() + chunk.size() <= MaxSentenceLength) {
      pending.append(chunk);
      lines.BeginSentenceLine(chunk.back() == '\r');
      return;
    } else {
      lines.TakeLines(chunk);
      std::string& whole = LongOf(joined);
      whole.assign(View(pending));
      whole.append(chunk);
      const std::size_t known = pending.size();
      pending.clear();
      FrameOverflow<TLenientRule>(whole, known, pending, sink);
      return;
    }
  }
  FrameLenientFrom(chunk, pos, 0, pending, sink, lines);
}

}  // namespace framing

// Frames pending followed by chunk. pending, when not empty, starts with "$" and holds no
// "\r\n". Calls sink(std::string_view) for every sentence in order, or sink(std::string_view,
// const TSentenceScan&) with its scan; a sentence lies in chunk or in joined, both left
// untouched until the next call. Leaves the unfinished tail in pending.
template <class Sink>
void FrameSentences(std::string& pending, std::string& joined, std::string_view chunk,
                    Sink&& sink) {
  framing::TNoLines lines;
  framing::FrameJoined(pending, joined, chunk, sink, lines);
}

// As FrameSentences, framed leniently. pending, when not empty, starts with "$" and holds no
// "\n".
template <class Sink>
void FrameSentencesLeniently(std::string& pending, std::string& joined, std::string_view chunk,
                             Sink&& sink) {
  framing::TNoLines lines;
  framing::FrameJoinedLeniently(pending, joined, chunk, sink, lines);
}

// Either framing; the strict one is the control's default.
template <class Sink>
void FrameSentences(bool lenient, std::string& pending, std::string& joined,
                    std::string_view chunk, Sink&& sink) {
  if (lenient)
    FrameSentencesLeniently(pending, joined, chunk, sink);
  else
    FrameSentences(pending, joined, chunk, sink);
}

}  // namespace tavgps
