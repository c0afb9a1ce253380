#include "nmea/Checksum.h"

#include <optional>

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

}  // namespace

std::int32_t NMEAChecksum(std::string_view text) {
  unsigned sum = 0;
  for (std::size_t i = 1; i < text.size(); ++i) sum ^= static_cast<unsigned char>(text[i]);
  return static_cast<std::int32_t>(sum);
}

bool IsChecksumValid(std::string_view sentence) {
  const auto star = sentence.find('*');
  if (star == std::string_view::npos || star == 0) return false;
  const auto digits = ReadHex(sentence.substr(star + 1));
  return digits && *digits == static_cast<std::uint32_t>(NMEAChecksum(sentence.substr(0, star)));
}

}  // namespace tavgps
