#include "nmea/Checksum.h"

#include <cstring>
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

std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

unsigned Fold(std::uint64_t word) {
  word ^= word >> 32;
  word ^= word >> 16;
  word ^= word >> 8;
  return static_cast<unsigned>(word & 0xFF);
}

// Exclusive-or of text[from, to), eight bytes at a time: every received sentence is summed.
unsigned XorRange(const char* text, std::size_t from, std::size_t to) {
  std::uint64_t words = 0;
  for (; from + 8 <= to; from += 8) words ^= Load(text + from);
  unsigned sum = Fold(words);
  for (; from < to; ++from) sum ^= static_cast<unsigned char>(text[from]);
  return sum;
}

}  // namespace

std::int32_t NMEAChecksum(std::string_view text) {
  if (text.size() < 2) return 0;
  return static_cast<std::int32_t>(XorRange(text.data(), 1, text.size()));
}

bool IsChecksumValid(std::string_view sentence) {
  const auto star = sentence.find('*');
  if (star == std::string_view::npos || star == 0) return false;
  const auto digits = ReadHex(sentence.substr(star + 1));
  return digits && *digits == static_cast<std::uint32_t>(NMEAChecksum(sentence.substr(0, star)));
}

}  // namespace tavgps
