#include "receiver/InputStatistics.h"

#include <cstdint>
#include <cstring>

#include "receiver/LineEndScan.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

// x86 builds take AVX2 at run time where the processor has it: there a block of 64 bytes is
// settled by compares alone, with no work per line end, and the build still runs without it.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TAVGPS_TALLY_AVX2 1
#endif

namespace tavgps {
namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the low byte");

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
#if defined(__SSE2__)
inline std::uint64_t NewlineBits16(const char* p) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
}
#else
// Exact per byte (no borrow crosses a byte); the multiply gathers the eight 0x80 flags, and no
// two of its partial products share a bit.
inline std::uint64_t NewlineBits8(const char* p) {
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t x = word ^ (kOnes * '\n');
  const std::uint64_t flags = ~(((x & kLow7) + kLow7) | x | kLow7);
  return ((flags >> 7) * 0x0102040810204080u) >> 56;
}

inline std::uint64_t NewlineBits16(const char* p) {
  return NewlineBits8(p) | NewlineBits8(p + 8) << 8;
}
#endif

// The offset in the 64 bytes at p of the first "\n" not between "\r" and "$", or 64. Reads a
// byte before them and two after.
struct TPortableBlock {
  static unsigned FirstOddLineEnd(const char* p) {
    for (std::uint64_t newlines = NewlineBits16(p) | NewlineBits16(p + 16) << 16 |
                                  NewlineBits16(p + 32) << 32 | NewlineBits16(p + 48) << 48;
         newlines != 0; newlines &= newlines - 1) {
      const unsigned at = LowestBit(newlines);
      if (Around(p + at) != kCrLfDollar) return at;
    }
    return 64;
  }
};

#if defined(TAVGPS_TALLY_AVX2)
// The same, with the bytes before and after every byte compared as well.
struct TAvx2Block {
  [[gnu::target("avx2")]] static __m256i Odd32(const char* p) {
    const __m256i newline = _mm256_cmpeq_epi8(Load(p), _mm256_set1_epi8('\n'));
    const __m256i cr = _mm256_cmpeq_epi8(Load(p - 1), _mm256_set1_epi8('\r'));
    const __m256i dollar = _mm256_cmpeq_epi8(Load(p + 1), _mm256_set1_epi8('$'));
    return _mm256_andnot_si256(_mm256_and_si256(cr, dollar), newline);
  }

  [[gnu::target("avx2")]] static __m256i Load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }

  [[gnu::target("avx2")]] static unsigned FirstOddLineEnd(const char* p) {
    const __m256i low = Odd32(p);
    const __m256i high = Odd32(p + 32);
    if (_mm256_testz_si256(_mm256_or_si256(low, high), _mm256_or_si256(low, high))) return 64;
    const std::uint64_t odd = static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
                              std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
                                  << 32;
    return LowestBit(odd);
  }
};
#endif

}  // namespace

namespace lineendscan {

// Blocks of 64 from pos; calls nothing, so the loop keeps to registers.
template <class TBlock>
[[gnu::always_inline]] inline TScanStop ScanBlocks(const char* data, std::size_t pos,
                                                   std::size_t size) {
  const char* block = data + pos;
  const char* const last = data + size - 66;
  do {
    const unsigned odd = TBlock::FirstOddLineEnd(block);
    if (odd != 64) return {static_cast<std::size_t>(block - data) + odd, true};
    block += 64;
  } while (block <= last);
  return {static_cast<std::size_t>(block - data), false};
}

TScanStop ScanPortable(const char* data, std::size_t pos, std::size_t size) {
  return ScanBlocks<TPortableBlock>(data, pos, size);
}

#if defined(TAVGPS_TALLY_AVX2)
// flatten: the compares are inlined only into a function compiled for AVX2.
[[gnu::target("avx2"), gnu::flatten]] TScanStop ScanAvx2(const char* data, std::size_t pos,
                                                         std::size_t size) {
  return ScanBlocks<TAvx2Block>(data, pos, size);
}

bool Avx2Available() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
#else
TScanStop ScanAvx2(const char* data, std::size_t pos, std::size_t size) {
  return ScanPortable(data, pos, size);
}

bool Avx2Available() { return false; }
#endif

}  // namespace lineendscan

namespace {

using lineendscan::TScanStop;

TScanStop ScanWhole(const char* data, std::size_t pos, std::size_t size) {
  if (pos + 66 > size) return {pos, false};
  if (lineendscan::Avx2Available()) return lineendscan::ScanAvx2(data, pos, size);
  return lineendscan::ScanPortable(data, pos, size);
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
