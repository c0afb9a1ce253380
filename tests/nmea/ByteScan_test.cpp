// The word and block comparisons against the bytes they stand for, for every limit and for the
// bytes about it, so that a carry between bytes shows.
#include "nmea/ByteScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace tavgps::test {
namespace {

// The two-word count, as built and portably, against a count bit by bit: sparse, dense and
// random words, the extremes, and a carry that would cross a byte or a nibble.
TEST(ByteScan, TwoWordsCountTheirBitsTogether) {
  std::mt19937_64 random(11);
  const std::uint64_t edges[] = {0, ~std::uint64_t{0}, 1, std::uint64_t{1} << 63,
                                 0x8080808080808080u, 0xF0F0F0F0F0F0F0F0u, 0x5555555555555555u};
  const auto count = [](std::uint64_t word) {
    unsigned n = 0;
    for (int i = 0; i < 64; ++i) n += (word >> i) & 1;
    return n;
  };
  for (int round = 0; round < 20000; ++round) {
    std::uint64_t words[2];
    for (std::uint64_t& w : words) {
      switch (random() % 4) {
        case 0: w = edges[random() % (sizeof edges / sizeof edges[0])]; break;
        case 1: w = random() & random() & random(); break;  // sparse, as commas are
        case 2: w = random() | random(); break;
        default: w = random(); break;
      }
    }
    const unsigned expected = count(words[0]) + count(words[1]);
    ASSERT_EQ(bytescan::CountBits(words[0], words[1]), expected) << words[0] << " " << words[1];
    ASSERT_EQ(bytescan::CountBitsPortable(words[0], words[1]), expected)
        << words[0] << " " << words[1];
  }
}

TEST(ByteScan, BelowMarksExactlyTheBytesUnderTheLimit) {
  std::mt19937 random(3);
  for (unsigned n = 1; n <= 128; ++n) {
    for (int round = 0; round < 200; ++round) {
      // Bytes about the limit, about 0x80 and at the ends of the range, beside any byte.
      const unsigned char near[] = {static_cast<unsigned char>(n - 1), static_cast<unsigned char>(n),
                                    static_cast<unsigned char>(n + 1), 0, 0x7F, 0x80, 0xFF,
                                    static_cast<unsigned char>(n + 128)};
      unsigned char bytes[16];
      for (unsigned char& b : bytes)
        b = random() % 2 ? near[random() % sizeof near] : static_cast<unsigned char>(random());
      std::uint64_t word;
      std::memcpy(&word, bytes, 8);
      std::uint64_t expectedWord = 0;
      unsigned expectedBlock = 0;
      for (unsigned i = 0; i < 16; ++i) {
        if (bytes[i] >= n) continue;
        if (i < 8) expectedWord |= std::uint64_t{0x80} << (8 * i);
        expectedBlock |= 1u << i;
      }
      ASSERT_EQ(bytescan::Below(word, static_cast<unsigned char>(n)), expectedWord) << "n " << n;
      ASSERT_EQ(bytescan::BlockBelow(bytescan::LoadBlock(reinterpret_cast<const char*>(bytes)),
                                     static_cast<unsigned char>(n)),
                expectedBlock)
          << "n " << n;
    }
  }
}

}  // namespace
}  // namespace tavgps::test
