#include "nmea/Checksum.h"

#include "nmea/ByteScan.h"
#include "nmea/SentenceScan.h"

namespace tavgps {
namespace {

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
  return IsChecksumValid(sentence, ScanSentence(sentence));
}

}  // namespace tavgps
