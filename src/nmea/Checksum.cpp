#include "nmea/Checksum.h"

#include <optional>

#include "nmea/ByteScan.h"

namespace tavgps {
namespace {

std::optional<std::uint32_t> ReadHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// Exclusive-or of text[from, to), eight bytes at a time: every received sentence is summed.
unsigned XorRange(const char* text, std::size_t from, std::size_t to) {
  using namespace bytescan;
  std::uint64_t words = 0;
  for (; from + WordSize <= to; from += WordSize) words ^= Load(text + from);
  return FoldXor(words ^ LoadTail(text + from, to - from));
}

}  // namespace

std::int32_t NMEAChecksum(std::string_view text) {
  if (text.size() < 2) return 0;
  return static_cast<std::int32_t>(XorRange(text.data(), 1, text.size()));
}

bool IsChecksumValid(std::string_view sentence) {
  using namespace bytescan;
  if (sentence.empty() || sentence[0] == '*') return false;
  // One pass: the bytes are summed while the "*" is looked for.
  const char* data = sentence.data();
  const std::size_t size = sentence.size();
  std::uint64_t words = 0;
  // The word that holds the "*", with `before` bytes ahead of it.
  const auto compare = [&](std::size_t at, std::uint64_t word, unsigned before) {
    if (before != 0) words ^= word & (~0ull >> (64 - 8 * before));
    const auto digits = ReadHex(sentence.substr(at + before + 1));
    return digits && *digits == FoldXor(words);
  };
  std::size_t at = 1;
  for (; at + 2 * WordSize <= size; at += 2 * WordSize) {
    if (MatchBits16(data + at, '*') != 0) break;
    words ^= Load(data + at) ^ Load(data + at + WordSize);
  }
  for (; at + WordSize <= size; at += WordSize) {
    const std::uint64_t word = Load(data + at);
    if (const std::uint64_t stars = Match(word, '*')) return compare(at, word, FirstMatch(stars));
    words ^= word;
  }
  const std::uint64_t word = LoadTail(data + at, size - at);
  const std::uint64_t stars = Match(word, '*');  // the zero padding never matches
  return stars != 0 && compare(at, word, FirstMatch(stars));
}

}  // namespace tavgps
