#include "receiver/InputStatistics.h"

#include <cstdint>
#include <cstring>

#include "nmea/ByteScan.h"

namespace tavgps {
namespace {

// "\r", "\n", "$" as the low three bytes of a word: nearly every line end of an NMEA stream.
constexpr std::uint32_t kCrLfDollar = 0x240A0D;

// The byte before p and the two after it, in the low three bytes.
inline std::uint32_t Around(const char* p) {
  std::uint32_t word;
  std::memcpy(&word, p - 1, sizeof word);
  return word & 0xFFFFFF;
}

inline unsigned LowestBit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}

// Bit i set when p[i] is "\n".
inline std::uint64_t NewlineBits16(const char* p) {
  return bytescan::BlockMatches(bytescan::LoadBlock(p), '\n');
}

// The first line end among the bits that is not "\r\n" then "$", or one too near the end of
// the chunk to tell.
inline bool FirstOdd(std::uint64_t newlines, const char* data, std::size_t base,
                     std::size_t size, std::size_t& at) {
  for (; newlines != 0; newlines &= newlines - 1) {
    at = base + LowestBit(newlines);
    if (at + 3 > size || Around(data + at) != kCrLfDollar) return true;
  }
  return false;
}

// Where a scan stopped: at a line end that is not "\r\n" followed by "$" (Odd), or at the
// first byte it did not look at.
struct TScanStop {
  std::size_t At;
  bool Odd;
};

// Blocks of 64 from pos while a byte before and two after each of their line ends are in the
// data (1 <= pos, pos + 66 <= size); calls nothing, so the loop keeps to registers.
TScanStop ScanWhole(const char* data, std::size_t pos, std::size_t size) {
  if (pos + 66 > size) return {pos, false};
  std::size_t at = 0;
  do {
    const char* block = data + pos;
    const std::uint64_t newlines = NewlineBits16(block) | NewlineBits16(block + 16) << 16 |
                                   NewlineBits16(block + 32) << 32 |
                                   NewlineBits16(block + 48) << 48;
    if (FirstOdd(newlines, data, pos, size, at)) return {at, true};
    pos += 64;
  } while (pos + 66 <= size);
  return {pos, false};
}

// The rest of the chunk after the whole blocks, 16 bytes at a time, the last 16 read again
// less those already seen: 1 <= pos <= size, 16 <= size.
TScanStop ScanRest(const char* data, std::size_t pos, std::size_t size) {
  std::size_t at = 0;
  for (; pos + 16 <= size; pos += 16) {
    if (FirstOdd(NewlineBits16(data + pos), data, pos, size, at)) return {at, true};
  }
  if (pos < size &&
      FirstOdd(NewlineBits16(data + size - 16) >> (pos + 16 - size), data, pos, size, at)) {
    return {at, true};
  }
  return {size, false};
}

// The line ends of one chunk of at least 16 bytes. While every line ends in "\r\n" and the
// next one starts with "$", blocks of 64 bytes are passed over whole; any other line end is
// worked out in full, and a line that does not start with "$" is searched for one once its end
// is known.
class TChunkLines {
 public:
  TChunkLines(std::string_view chunk, bool hasDollar, bool lastWasCr)
      : Data_(chunk.data()),
        Size_(chunk.size()),
        DollarKnown_(hasDollar || chunk[0] == '$'),
        CarriedCr_(lastWasCr) {}

  void Count() {
    if (Data_[0] == '\n') End(0);
    std::size_t pos = 1;
    for (;;) {
      TScanStop stop;
      if (!DollarKnown_) {
        const void* newline = std::memchr(Data_ + pos, '\n', Size_ - pos);
        if (newline == nullptr) return;
        stop = {static_cast<std::size_t>(static_cast<const char*>(newline) - Data_), true};
      } else {
        stop = ScanWhole(Data_, pos, Size_);
        if (!stop.Odd) stop = ScanRest(Data_, stop.At, Size_);
        if (!stop.Odd) return;
      }
      End(stop.At);
      pos = stop.At + 1;
    }
  }

  // Whether the line open up to end holds a "$".
  bool HasDollar(std::size_t end) const {
    return DollarKnown_ ||
           std::memchr(Data_ + LineStart_, '$', end - LineStart_) != nullptr;
  }

  std::uint64_t WithoutDollar = 0;
  std::uint64_t WithoutCrLf = 0;

 private:
  void End(std::size_t at) {
    const bool crLf = at == 0 ? CarriedCr_ : Data_[at - 1] == '\r';
    if (!crLf) ++WithoutCrLf;
    if (!HasDollar(at)) ++WithoutDollar;
    DollarKnown_ = at + 1 < Size_ && Data_[at + 1] == '$';
    LineStart_ = at + 1;
  }

  const char* Data_;
  std::size_t Size_;
  std::size_t LineStart_ = 0;  // of the open line
  bool DollarKnown_;           // the open line holds a "$"
  bool CarriedCr_;
};

}  // namespace

void TLineTally::Take(std::string_view chunk, TInputStatistics& counts) {
  counts.Bytes += chunk.size();
  TakeLines(chunk, counts);
}

void TLineTally::TakeLines(std::string_view chunk, TInputStatistics& counts) {
  if (chunk.size() < 16) {
    CountBytewise(chunk, counts);
  } else {
    CountBlockwise(chunk, counts);
  }
}

// A poll of a few bytes costs less byte by byte than in blocks.
void TLineTally::CountBytewise(std::string_view chunk, TInputStatistics& counts) {
  for (const char c : chunk) {
    if (c == '\n') {
      if (!HasDollar_) ++counts.LinesWithoutDollar;
      if (!LastWasCr_) ++counts.LinesWithoutCrLf;
      HasDollar_ = LastWasCr_ = Started_ = false;
      continue;
    }
    Started_ = true;
    LastWasCr_ = c == '\r';
    HasDollar_ = HasDollar_ || c == '$';
  }
}

void TLineTally::CountBlockwise(std::string_view chunk, TInputStatistics& counts) {
  TChunkLines lines(chunk, HasDollar_, LastWasCr_);
  lines.Count();
  counts.LinesWithoutDollar += lines.WithoutDollar;
  counts.LinesWithoutCrLf += lines.WithoutCrLf;
  const char last = chunk.back();
  Started_ = last != '\n';
  LastWasCr_ = last == '\r';
  HasDollar_ = Started_ && lines.HasDollar(chunk.size());
}

TInputStatistics TLineTally::Closed(TInputStatistics counts) const {
  if (Started_) {
    if (!HasDollar_) ++counts.LinesWithoutDollar;
    ++counts.LinesWithoutCrLf;
  }
  return counts;
}

}  // namespace tavgps
