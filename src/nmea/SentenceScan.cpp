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
  detail::TScanner scanner;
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
