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

// A Match result as eight bits, bit i for byte i. The multiplier moves bit 8i of mask >> 7 to
// bit 56+i; no two of its partial products share a bit, so nothing carries.
inline unsigned MatchBits(std::uint64_t mask) {
  return static_cast<unsigned>(((mask >> 7) * 0x0102040810204080u) >> 56);
}

// The byte index of the lowest match of a non-zero Match result.
inline unsigned FirstMatch(std::uint64_t mask) {
  return static_cast<unsigned>(__builtin_ctzll(mask)) / 8;
}

inline unsigned FoldXor(std::uint64_t word) {
  word ^= word >> 32;
  word ^= word >> 16;
  word ^= word >> 8;
  return static_cast<unsigned>(word & 0xFF);
}

// Bit i set when byte i of the 16 bytes at p equals c. SSE2 where the target has it (every
// x86-64 build); the word form elsewhere.
inline unsigned MatchBits16(const char* p, char c) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
#else
  return MatchBits(Match(Load(p), c)) | MatchBits(Match(Load(p + WordSize), c)) << 8;
#endif
}

}  // namespace tavgps::bytescan
