#include "nmea/Checksum.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tavgps::test {
namespace {

TEST(NMEAChecksum, XorsEveryCharacterAfterTheFirst) {
  EXPECT_EQ(NMEAChecksum("$abc"), 0x60);
  EXPECT_EQ(NMEAChecksum("$"), 0);
  EXPECT_EQ(NMEAChecksum(""), 0);
  EXPECT_EQ(NMEAChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"), 0x47);
  EXPECT_EQ(NMEAChecksum("$\xff\x01"), 0xFE);  // 8-bit codes, no sign extension
}

struct TValidCase {
  const char* Sentence;
  bool Expected;
};

TEST(IsChecksumValid, ComparesTheHexDigitsAfterTheStar) {
  // "$GPAAM" xors to 0x5A; "$abc" to 0x60.
  const TValidCase cases[] = {
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47", true},
      {"$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*48", false},
      {"$abc*60", true},
      {"$abc*060", true},     // the digit count is free
      {"$abc*00000060", true},
      {"$GPAAM*5A", true},
      {"$GPAAM*5", false},
      {"$GPAAM*5a", true},
      {"$ab*3", true},        // 'a' ^ 'b' = 3: one digit
      {"$ab*03", true},
      {"$ab*003", true},
      {"$abc*6a", false},
      {"$abcj*0a", true},     // lower-case digits
      {"$abcj*0A", true},
      {"$abc*", false},       // star with nothing after it
      {"$abc", false},        // no star
      {"*60", false},         // star first
      {"$abc*6 0", false},    // blank inside
      {"$abc* 60", false},
      {"$abc*+60", false},
      {"$abc*60*", false},    // second star
      {"$abc*0x60", false},
      {"$abc*100000060", false},  // above 32 bits
      {"$a*61", true},
      {"$a*6*1", false},      // the first star ends the body; a second one spoils the digits
      {"$*0", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsChecksumValid(c.Sentence), c.Expected) << c.Sentence;
  }
}

// The sum is taken eight bytes at a time with a shorter tail: every length and every position
// of the "*" within a word must give the byte-by-byte sum, with 8-bit codes included.
TEST(IsChecksumValid, AgreesWithTheBytewiseSumAtEveryLength) {
  for (std::size_t length = 1; length <= 70; ++length) {
    std::string body = "$";
    unsigned sum = 0;
    for (std::size_t i = 1; i < length; ++i) {
      const char c = static_cast<char>(0x41 + (i * 37) % 0xB0);
      if (c == '*') continue;
      body += c;
      sum ^= static_cast<unsigned char>(c);
    }
    EXPECT_EQ(NMEAChecksum(body), static_cast<std::int32_t>(sum)) << body;
    char digits[8];
    std::snprintf(digits, sizeof digits, "*%02X", sum);
    EXPECT_TRUE(IsChecksumValid(body + digits)) << body;
    std::snprintf(digits, sizeof digits, "*%02X", sum ^ 1);
    EXPECT_FALSE(IsChecksumValid(body + digits)) << body;
  }
}

}  // namespace
}  // namespace tavgps::test
