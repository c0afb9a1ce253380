/*
 * Scans a sentence through the shared inline scanner, and checks a checksum that has other than
 * two characters after its star by reading them all as one hex number.
 */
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
    // Checked at each digit, value stays below 2^36 and cannot wrap, while leading zeros may run
    // on: "0004F" gives 0x4F.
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
  detail::ScanInline(sentence, scan);
}

bool detail::IsLongChecksumValid(std::string_view sentence, const TSentenceScan& scan) {
  // IsChecksumValid has ruled out a missing star; a star that ends the sentence leaves no digits
  // and fails.
  const auto digits = ReadHex(sentence.substr(scan.Star + 1));
  return digits && *digits == scan.Sum;
}

}  // namespace tavgps
