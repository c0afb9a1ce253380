#include "nmea/SentenceScan.h"

#include <optional>

#include "nmea/ByteScan.h"

namespace tavgps {
namespace {

// The value of a hexadecimal digit of either case, -1 for any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::uint32_t> ReadHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// The "," of a block at offset `at` into the known commas, from its byte `from` on (those
// before were in the block before).
void NoteCommas(TSentenceScan& scan, const bytescan::TBlock& block, std::size_t at,
                unsigned from) {
  const std::size_t start = at + from;
  if (start >= TSentenceScan::KnownBytes) return;
  scan.Commas[start / 64] |= static_cast<std::uint64_t>(bytescan::BlockMatches(block, ',') >> from)
                             << (start % 64);
}

}  // namespace

TSentenceScan ScanSentence(std::string_view sentence) {
  using namespace bytescan;
  TSentenceScan scan;
  const std::size_t size = sentence.size();
  if (size == 0) return scan;
  const char* data = sentence.data();
  TBlock sum = ZeroBlock();
  // Sums the block's bytes [from, to) unless the star was passed; finds the star.
  const auto sumUpToStar = [&](const TBlock& block, std::size_t at, unsigned from) {
    const unsigned stars = BlockMatches(block, '*') >> from << from;
    if (stars == 0) {
      sum = from == 0 ? XorBlock(sum, block) : XorBytes(sum, block, from, 16);
      return;
    }
    const auto star = static_cast<unsigned>(__builtin_ctz(stars));
    sum = XorBytes(sum, block, from, star);
    scan.Star = at + star;
  };
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    const TBlock block = LoadBlock(data + at);
    NoteCommas(scan, block, at, 0);
    if (scan.Star == TSentenceScan::NoStar) sumUpToStar(block, at, 0);
  }
  if (at < size) {
    // The last bytes: the 16 that end the sentence when it has them, so that nothing past its
    // end is read; else a copy.
    const std::size_t blockAt = size >= 16 ? size - 16 : 0;
    const TBlock block = size >= 16 ? LoadBlock(data + blockAt) : LoadShortBlock(data, size);
    const auto from = static_cast<unsigned>(at - blockAt);
    NoteCommas(scan, block, blockAt, from);
    if (scan.Star == TSentenceScan::NoStar) sumUpToStar(block, blockAt, from);
  }
  scan.Sum = scan.Star == 0 ? 0 : Fold(sum) ^ static_cast<unsigned char>(data[0]);
  return scan;
}

bool IsChecksumValid(std::string_view sentence, const TSentenceScan& scan) {
  if (scan.Star == TSentenceScan::NoStar || scan.Star == 0) return false;
  // Two digits, as nearly every sentence has them: read without the general loop.
  if (scan.Star + 3 == sentence.size()) {
    const int high = HexDigit(sentence[scan.Star + 1]);
    const int low = HexDigit(sentence[scan.Star + 2]);
    return high >= 0 && low >= 0 && static_cast<unsigned>(high * 16 + low) == scan.Sum;
  }
  const auto digits = ReadHex(sentence.substr(scan.Star + 1));
  return digits && *digits == scan.Sum;
}

}  // namespace tavgps
