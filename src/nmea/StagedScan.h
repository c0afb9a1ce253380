#pragma once
// The scan of a begun sentence carried from one chunk to the next: its state after the whole
// blocks it took, and the scan's step over the bytes that came since, in either framing.
#include <cstddef>

#include "nmea/ByteScan.h"
#include "nmea/SentenceScan.h"

namespace tavgps::framing {

// How far a begun sentence was scanned: the state after its first At bytes, whole blocks.
struct TScanResume {
  detail::TScanner Scanner;
  std::size_t At = 0;
  bool Scanning = false;  // else its end is left to the search
  void Keep(const detail::TScanner& scanner, std::size_t at) {
    Scanner = scanner;
    At = at;
    Scanning = true;
  }
};

enum class TScanStep {
  Ended,  // the line end found, the scan made
  Open,   // no line end yet: the scan goes on at the next chunk from At
  Left,   // a byte the scan does not frame: left to the search from At
};

// Where a staged scan found a byte below "\r" + 1 at lineEnd in the block at `at`: the end of
// a line ended by "\n" or "\r\n", made into the scan; or a "\r" whose next byte has not
// come yet; or a byte the scan leaves to the search.
inline TScanStep EndLineFeedScan(const char* data, std::size_t size, const bytescan::TBlock& block,
                                 std::size_t at, unsigned first, detail::TScanner& scanner,
                                 std::size_t& lineEnd, std::size_t& lineFeed,
                                 TSentenceScan& scan) {
  lineEnd = at + first;
  if (data[lineEnd] == '\n') {
    lineFeed = lineEnd;
  } else if (data[lineEnd] != '\r') {
    return TScanStep::Left;
  } else if (lineEnd + 1 >= size) {
    return TScanStep::Open;
  } else if (data[lineEnd + 1] == '\n') {
    lineFeed = lineEnd + 1;
  } else {
    return TScanStep::Left;
  }
  scanner.TakeHead(block, at, first);
  scanner.Result(data[0], scan);
  return TScanStep::Ended;
}

// Scans the size bytes of a sentence at data from block `at` on. A block is taken into the
// scanner only once it is known to hold no line end; the last, short one is read up to 15
// bytes past the end (the staged buffer has them) with what lies there masked, and is taken
// again at the next chunk.
inline TScanStep ScanToLineFeedOn(const char* data, std::size_t size, detail::TScanner& scanner,
                                  std::size_t& at, std::size_t& lineEnd, std::size_t& lineFeed,
                                  TSentenceScan& scan) {
  using namespace bytescan;
  for (; at + 16 <= size; at += 16) {
    const TBlock block = LoadBlock(data + at);
    const unsigned ends = BlockBelow(block, '\r' + 1);
    if (ends != 0) {
      return EndLineFeedScan(data, size, block, at, static_cast<unsigned>(__builtin_ctz(ends)),
                             scanner, lineEnd, lineFeed, scan);
    }
    scanner.Take(block, at, 0);
  }
  const TBlock block = LoadBlock(data + at);
  const unsigned ends = BlockBelow(block, '\r' + 1) & ((1u << (size - at)) - 1);
  if (ends == 0) return TScanStep::Open;
  return EndLineFeedScan(data, size, block, at, static_cast<unsigned>(__builtin_ctz(ends)),
                         scanner, lineEnd, lineFeed, scan);
}

// The same for strict framing: the end is the first "\r\n". A lone "\r", a "\n" or another
// control byte before it is left to the search, which notes the "\n"s the line tally needs:
// a scanned sentence's line holds no "\n" but its end.
inline TScanStep ScanToLineEndOn(const char* data, std::size_t size, detail::TScanner& scanner,
                                 std::size_t& at, std::size_t& lineEnd, std::size_t& lineFeed,
                                 TSentenceScan& scan) {
  using namespace bytescan;
  for (;; at += 16) {
    const TBlock block = LoadBlock(data + at);
    const bool whole = at + 16 <= size;
    unsigned ends = BlockBelow(block, '\r' + 1);
    if (!whole) ends &= (1u << (size - at)) - 1;
    if (ends != 0) {
      const auto first = static_cast<unsigned>(__builtin_ctz(ends));
      if (data[at + first] != '\r') return TScanStep::Left;
      if (at + first + 1 >= size) return TScanStep::Open;
      if (data[at + first + 1] != '\n') return TScanStep::Left;
      scanner.TakeHead(block, at, first);
      scanner.Result(data[0], scan);
      lineEnd = at + first;
      lineFeed = lineEnd + 1;
      return TScanStep::Ended;
    }
    if (!whole) return TScanStep::Open;
    scanner.Take(block, at, 0);
  }
}

}  // namespace tavgps::framing
