#pragma once
// One pass over a framed sentence for what both the filter and the decoders need of it: the
// checksum of its text up to the "*" and where its "," are. The filter checks the checksum and
// the decoders' field walk starts from the commas, so no byte is looked at twice.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "nmea/ByteScan.h"
#include "nmea/FieldReaders.h"

namespace tavgps {

struct TSentenceScan {
  // The commas are kept for this many bytes, more than any sentence of the standard's 82
  // characters; the walk finds those of a longer one itself.
  static constexpr std::size_t KnownBytes = 128;
  static constexpr std::size_t NoStar = std::string_view::npos;

  std::array<std::uint64_t, KnownBytes / 64> Commas{};  // bit i of word w: byte 64w + i
  std::size_t Star = NoStar;                             // the first "*"
  unsigned Sum = 0;  // exclusive-or of the bytes after the first, up to the star
};

TSentenceScan ScanSentence(std::string_view sentence);
// The same, written into scan (a scan already in its place is not copied there).
void ScanSentence(std::string_view sentence, TSentenceScan& scan);

namespace detail {
bool IsLongChecksumValid(std::string_view sentence, const TSentenceScan& scan);

// HexDigit of every byte, for the two digits of every sentence's checksum: two loads instead
// of the comparisons.
constexpr std::array<std::int8_t, 256> MakeHexValues() {
  std::array<std::int8_t, 256> values{};
  for (std::size_t c = 0; c < values.size(); ++c)
    values[c] = static_cast<std::int8_t>(HexDigit(static_cast<char>(c)));
  return values;
}
inline constexpr std::array<std::int8_t, 256> HexValues = MakeHexValues();

// The scan's facts held in registers while the blocks go by. Here so that the framer, which
// passes over a sentence's bytes to find its end, can make the scan in the same pass.
class TScanner {
 public:
  // A block at offset `at` of which the bytes from `from` on are new (those before were in
  // the block before).
  void Take(const bytescan::TBlock& block, std::size_t at, unsigned from) {
    using namespace bytescan;
    const std::size_t start = at + from;
    const std::uint64_t commas = BlockMatches(block, ',') >> from;
    if (start < 64) {
      Commas0_ |= commas << start;
    } else if (start < TSentenceScan::KnownBytes) {
      Commas1_ |= commas << (start - 64);
    }
    if (Star_ != TSentenceScan::NoStar) return;
    const unsigned stars = BlockMatches(block, '*') >> from << from;
    if (stars == 0) {
      Sum_ = from == 0 ? XorBlock(Sum_, block) : XorBytes(Sum_, block, from, 16);
      return;
    }
    const auto star = static_cast<unsigned>(__builtin_ctz(stars));
    Sum_ = XorBytes(Sum_, block, from, star);
    Star_ = at + star;
  }
  // The block at offset `at` (a multiple of 16) of which only the first `end` bytes are the
  // sentence's: its last.
  void TakeHead(const bytescan::TBlock& block, std::size_t at, unsigned end) {
    using namespace bytescan;
    const unsigned head = (1u << end) - 1;
    const std::uint64_t commas = BlockMatches(block, ',') & head;
    if (at < 64) {
      Commas0_ |= commas << at;
    } else if (at < TSentenceScan::KnownBytes) {
      Commas1_ |= commas << (at - 64);
    }
    if (Star_ != TSentenceScan::NoStar) return;
    const unsigned stars = BlockMatches(block, '*') & head;
    if (stars == 0) {
      Sum_ = XorBytes(Sum_, block, 0, end);
      return;
    }
    const auto star = static_cast<unsigned>(__builtin_ctz(stars));
    Sum_ = XorBytes(Sum_, block, 0, star);
    Star_ = at + star;
  }

  void Result(char first, TSentenceScan& scan) const {
    static_assert(TSentenceScan::KnownBytes == 128, "two words of commas");
    scan.Commas[0] = Commas0_;
    scan.Commas[1] = Commas1_;
    scan.Star = Star_;
    scan.Sum = Star_ == 0 ? 0 : bytescan::Fold(Sum_) ^ static_cast<unsigned char>(first);
  }

 private:
  std::uint64_t Commas0_ = 0;
  std::uint64_t Commas1_ = 0;
  std::size_t Star_ = TSentenceScan::NoStar;
  bytescan::TBlock Sum_ = bytescan::ZeroBlock();
};
// ScanSentence, inline for the framer, which scans so every sentence cut across two chunks.
inline void ScanInline(std::string_view sentence, TSentenceScan& scan) {
  using namespace bytescan;
  const std::size_t size = sentence.size();
  if (size == 0) {
    scan = TSentenceScan{};
    return;
  }
  const char* data = sentence.data();
  TScanner scanner;
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) scanner.Take(LoadBlock(data + at), at, 0);
  if (at < size) {
    // The last bytes: the 16 that end the sentence when it has them, so that nothing past its
    // end is read; else a copy.
    const std::size_t blockAt = size >= 16 ? size - 16 : 0;
    const TBlock block = size >= 16 ? LoadBlock(data + blockAt) : LoadShortBlock(data, size);
    scanner.Take(block, blockAt, static_cast<unsigned>(at - blockAt));
  }
  scanner.Result(data[0], scan);
}
}  // namespace detail

// IsChecksumValid of the sentence that was scanned. Inline for the two digits nearly every
// sentence has.
inline bool IsChecksumValid(std::string_view sentence, const TSentenceScan& scan) {
  if (scan.Star == TSentenceScan::NoStar || scan.Star == 0) return false;
  if (scan.Star + 3 != sentence.size()) return detail::IsLongChecksumValid(sentence, scan);
  const int high = detail::HexValues[static_cast<unsigned char>(sentence[scan.Star + 1])];
  const int low = detail::HexValues[static_cast<unsigned char>(sentence[scan.Star + 2])];
  return (high | low) >= 0 && static_cast<unsigned>(high * 16 + low) == scan.Sum;
}

}  // namespace tavgps
