/*
 * Finds commas in a sentence in two ways. The free functions search a cursor byte by byte and
 * return views into it, copying nothing. TFieldWalk's methods use one 64-bit mask per block, bit i
 * set when byte i is a comma, so counting and searching become bit operations.
 */
#include "nmea/FieldReaders.h"
#include "nmea/FieldWalk.h"

#include <algorithm>

namespace tavgps {
namespace {

// Fields are a few characters long: a plain loop beats a library call per field.
std::size_t Find(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// Without a comma the cursor comes back unchanged, not empty.
std::string_view SkipField(std::string_view cursor) {
  const auto comma = Find(cursor, ',');
  return comma == std::string_view::npos ? cursor : cursor.substr(comma + 1);
}

std::string_view PeekField(std::string_view cursor) {
  const auto comma = Find(cursor, ',');
  return comma == std::string_view::npos ? std::string_view() : cursor.substr(0, comma);
}

// The comma wins over "*": "a*b,c" gives "a*b", while "7.5*4A" gives "7.5".
std::string_view PeekLastField(std::string_view cursor) {
  auto end = Find(cursor, ',');
  if (end == std::string_view::npos) end = Find(cursor, '*');
  return end == std::string_view::npos ? std::string_view() : cursor.substr(0, end);
}

std::uint64_t TFieldWalk::ScanBlock(std::size_t start) const {
  using namespace bytescan;
  const char* data = Sentence_.data() + start;
  const std::size_t size = std::min(BlockSize, Sentence_.size() - start);
  std::uint64_t bits = 0;
  std::size_t at = 0;
  for (; at + 2 * WordSize <= size; at += 2 * WordSize) {
    bits |= static_cast<std::uint64_t>(BlockMatches(LoadBlock(data + at), ',')) << at;
  }
  for (; at + WordSize <= size; at += WordSize) {
    bits |= static_cast<std::uint64_t>(MatchBits(Match(Load(data + at), ','))) << at;
  }
  // The zero bytes filling the tail never match a comma, so no bit lies past the sentence.
  if (at < size) {
    bits |= static_cast<std::uint64_t>(MatchBits(Match(LoadTail(data + at, size - at), ',')))
            << at;
  }
  return bits;
}

std::int32_t TFieldWalk::CountCommasLeft() const {
  // Those of the scanned blocks not passed yet, then the blocks still to scan.
  auto count = bytescan::CountBits(Pending_);
  for (std::size_t block = NextBlock_; block < Sentence_.size(); block += BlockSize) {
    count += bytescan::CountBits(Block(block));
  }
  return static_cast<std::int32_t>(count);
}

std::size_t TFieldWalk::FindLastComma() const {
  if (Sentence_.empty()) return None;
  // Size - 1 keeps a sentence of exactly whole blocks from starting at an empty one.
  for (std::size_t block = (Sentence_.size() - 1) / BlockSize * BlockSize;; block -= BlockSize) {
    if (const std::uint64_t bits = Block(block)) {
      // The highest bit is the last comma: bits 0x14 have 59 leading zeros, giving byte 4.
      return block + static_cast<std::size_t>(63 - __builtin_clzll(bits));
    }
    // Tested before the unsigned step down, which would wrap below 0.
    if (block == 0) return None;
  }
}

}  // namespace tavgps
