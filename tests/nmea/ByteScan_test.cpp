// The word and block comparisons against the bytes they stand for, for every limit and for the
// bytes about it, so that a carry between bytes shows.
#include "nmea/ByteScan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>

namespace tavgps::test {
namespace {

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
