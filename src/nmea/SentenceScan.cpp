#include "nmea/SentenceScan.h"

#include <optional>

#include "nmea/ByteScan.h"

namespace tavgps {
namespace {

std::optional<std::uint32_t> ReadHex(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (const char c : digits) {
    const int digit = detail::HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value * 16 + static_cast<unsigned>(digit);
    if (value > 0xFFFFFFFFu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

// The scan's facts held in registers while the blocks go by.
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

}  // namespace

TSentenceScan ScanSentence(std::string_view sentence) {
  TSentenceScan scan;
  ScanSentence(sentence, scan);
  return scan;
}

void ScanSentence(std::string_view sentence, TSentenceScan& scan) {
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

bool detail::IsLongChecksumValid(std::string_view sentence, const TSentenceScan& scan) {
  const auto digits = ReadHex(sentence.substr(scan.Star + 1));
  return digits && *digits == scan.Sum;
}

}  // namespace tavgps
