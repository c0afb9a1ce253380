#pragma once
// Eight bytes at a time: finding a character in a sentence and summing its bytes cost one
// word operation per eight bytes instead of one branch per byte.
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavgps::bytescan {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the low byte");

constexpr std::size_t WordSize = 8;
constexpr std::uint64_t Ones = 0x0101010101010101u;
constexpr std::uint64_t Low7 = 0x7F7F7F7F7F7F7F7Fu;

inline std::uint64_t Load(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, WordSize);
  return word;
}

// The count (< 8) bytes at p, the rest of the word zero.
// At most three loads, of four, two and one bytes, instead of a loop per byte: every sentence
// ends in such a tail, for the checksum and again for its commas.
inline std::uint64_t LoadTail(const char* p, std::size_t count) {
  std::uint64_t word = 0;
  unsigned shift = 0;
  if (count & 4) {
    std::uint32_t four;
    std::memcpy(&four, p, 4);
    word = four;
    p += 4;
    shift = 32;
  }
  if (count & 2) {
    std::uint16_t two;
    std::memcpy(&two, p, 2);
    word |= static_cast<std::uint64_t>(two) << shift;
    p += 2;
    shift += 16;
  }
  if (count & 1) word |= static_cast<std::uint64_t>(static_cast<unsigned char>(*p)) << shift;
  return word;
}

// 0x80 in every byte of word that equals c, 0 in the others (exact: no borrow between bytes).
inline std::uint64_t Match(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
  return ~(((x & Low7) + Low7) | x | Low7);
}

// 0x80 in every byte of word below n (unsigned, 0 < n <= 128), 0 in the others: the low
// seven bits plus 128 - n reach the top bit exactly when they are n or more, with no carry
// into the next byte, and a byte with its top bit set is never below n.
inline std::uint64_t Below(std::uint64_t word, unsigned char n) {
  return ~(((word & Low7) + Ones * (128u - n)) | word) & ~Low7;
}

// A Match result as eight bits, bit i for byte i. The multiplier moves bit 8i of mask >> 7 to
// bit 56+i; no two of its partial products share a bit, so nothing carries.
inline unsigned MatchBits(std::uint64_t mask) {
  return static_cast<unsigned>(((mask >> 7) * 0x0102040810204080u) >> 56);
}

// The byte index of the lowest match of a non-zero Match result.
inline unsigned FirstMatch(std::uint64_t mask) {
  return static_cast<unsigned>(__builtin_ctzll(mask)) / 8;
}

// The bits set in word, without the library call a target without a population-count
// instruction makes of the builtin.
inline unsigned CountBits(std::uint64_t word) {
  word -= (word >> 1) & 0x5555555555555555u;
  word = (word & 0x3333333333333333u) + ((word >> 2) & 0x3333333333333333u);
  word = (word + (word >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
  return static_cast<unsigned>((word * Ones) >> 56);
}

// The bits set in two words, as one count: the two words of a sentence's "," at once. Their
// two-bit counts are made per word; the four-bit ones (at most 4 each) add without a carry.
inline unsigned CountBitsPortable(std::uint64_t low, std::uint64_t high) {
  constexpr std::uint64_t Pairs = 0x5555555555555555u, Nibbles = 0x3333333333333333u,
                          Bytes = 0x0F0F0F0F0F0F0F0Fu;
  low -= (low >> 1) & Pairs;
  high -= (high >> 1) & Pairs;
  std::uint64_t sum = (low & Nibbles) + ((low >> 2) & Nibbles) + (high & Nibbles) +
                      ((high >> 2) & Nibbles);
  sum = (sum & Bytes) + ((sum >> 4) & Bytes);  // at most 16 a byte, 128 in all
  return static_cast<unsigned>((sum * Ones) >> 56);
}

inline unsigned FoldXor(std::uint64_t word) {
  word ^= word >> 32;
  word ^= word >> 16;
  word ^= word >> 8;
  return static_cast<unsigned>(word & 0xFF);
}

// Sixteen bytes as one value: a sentence is scanned a block at a time for several characters
// at once, and its bytes are summed in the same pass.
#if defined(__SSE2__)
using TBlock = __m128i;

inline TBlock LoadBlock(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline TBlock ZeroBlock() { return _mm_setzero_si128(); }
// Bit i set when byte i equals c.
inline unsigned BlockMatches(TBlock block, char c) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
}
// Bit i set when byte i is below n (unsigned, 0 < n <= 128).
inline unsigned BlockBelow(TBlock block, unsigned char n) {
  const __m128i limit = _mm_set1_epi8(static_cast<char>(n - 1));
  return static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, limit), block)));
}
inline TBlock XorBlock(TBlock sum, TBlock block) { return _mm_xor_si128(sum, block); }
// sum with bytes [from, to) of block added by exclusive-or.
inline TBlock XorBytes(TBlock sum, TBlock block, unsigned from, unsigned to) {
  // Byte i of the 16 at kEdge + 16 - k is 0xFF exactly when i >= k.
  alignas(16) static constexpr unsigned char kEdge[32] = {
      0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  const auto atLeast = [](unsigned k) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kEdge + 16 - k));
  };
  return _mm_xor_si128(sum, _mm_and_si128(block, _mm_andnot_si128(atLeast(to), atLeast(from))));
}
// The exclusive-or of the 16 bytes.
inline unsigned Fold(TBlock block) {
  block = _mm_xor_si128(block, _mm_srli_si128(block, 8));
  block = _mm_xor_si128(block, _mm_srli_si128(block, 4));
  block = _mm_xor_si128(block, _mm_srli_si128(block, 2));
  block = _mm_xor_si128(block, _mm_srli_si128(block, 1));
  return static_cast<unsigned>(_mm_cvtsi128_si32(block)) & 0xFFu;
}

// CountBitsPortable's steps on both words in one register, the bytes summed by one SAD.
inline unsigned CountBits(std::uint64_t low, std::uint64_t high) {
#if defined(__POPCNT__)
  return static_cast<unsigned>(__builtin_popcountll(low) + __builtin_popcountll(high));
#else
  __m128i v = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
  v = _mm_sub_epi8(v, _mm_and_si128(_mm_srli_epi64(v, 1), _mm_set1_epi8(0x55)));
  const __m128i nibbles = _mm_set1_epi8(0x33);
  v = _mm_add_epi8(_mm_and_si128(v, nibbles), _mm_and_si128(_mm_srli_epi64(v, 2), nibbles));
  v = _mm_and_si128(_mm_add_epi8(v, _mm_srli_epi64(v, 4)), _mm_set1_epi8(0x0F));
  v = _mm_sad_epu8(v, _mm_setzero_si128());
  return static_cast<unsigned>(_mm_cvtsi128_si32(_mm_add_epi32(v, _mm_unpackhi_epi64(v, v))));
#endif
}
#else
struct TBlock {
  std::uint64_t Low;
  std::uint64_t High;
};

inline TBlock LoadBlock(const char* p) { return {Load(p), Load(p + WordSize)}; }
inline TBlock ZeroBlock() { return {0, 0}; }
inline unsigned BlockMatches(TBlock block, char c) {
  return MatchBits(Match(block.Low, c)) | MatchBits(Match(block.High, c)) << 8;
}
inline unsigned BlockBelow(TBlock block, unsigned char n) {
  return MatchBits(Below(block.Low, n)) | MatchBits(Below(block.High, n)) << 8;
}
inline TBlock XorBlock(TBlock sum, TBlock block) {
  return {sum.Low ^ block.Low, sum.High ^ block.High};
}
inline TBlock XorBytes(TBlock sum, TBlock block, unsigned from, unsigned to) {
  const auto atLeast = [](unsigned k, unsigned word) -> std::uint64_t {
    const unsigned start = word * 8;
    if (k <= start) return ~0ull;
    if (k >= start + 8) return 0;
    return ~0ull << (8 * (k - start));
  };
  return {sum.Low ^ (block.Low & atLeast(from, 0) & ~atLeast(to, 0)),
          sum.High ^ (block.High & atLeast(from, 1) & ~atLeast(to, 1))};
}
inline unsigned Fold(TBlock block) { return FoldXor(block.Low ^ block.High); }
inline unsigned CountBits(std::uint64_t low, std::uint64_t high) {
#if defined(__POPCNT__)
  return static_cast<unsigned>(__builtin_popcountll(low) + __builtin_popcountll(high));
#else
  return CountBitsPortable(low, high);
#endif
}
#endif

// The count (< 16) bytes at p, the rest of the block zero.
inline TBlock LoadShortBlock(const char* p, std::size_t count) {
  char bytes[16] = {};
  std::memcpy(bytes, p, count);
  return LoadBlock(bytes);
}

}  // namespace tavgps::bytescan
