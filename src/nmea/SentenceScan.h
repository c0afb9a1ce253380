#pragma once
// One pass over a framed sentence for what both the filter and the decoders need of it: the
// checksum of its text up to the "*" and where its "," are. The filter checks the checksum and
// the decoders' field walk starts from the commas, so no byte is looked at twice.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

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
}  // namespace detail

// IsChecksumValid of the sentence that was scanned. Inline for the two digits nearly every
// sentence has.
inline bool IsChecksumValid(std::string_view sentence, const TSentenceScan& scan) {
  if (scan.Star == TSentenceScan::NoStar || scan.Star == 0) return false;
  if (scan.Star + 3 != sentence.size()) return detail::IsLongChecksumValid(sentence, scan);
  const int high = detail::HexDigit(sentence[scan.Star + 1]);
  const int low = detail::HexDigit(sentence[scan.Star + 2]);
  return high >= 0 && low >= 0 && static_cast<unsigned>(high * 16 + low) == scan.Sum;
}

}  // namespace tavgps
