// The one-pass scan against the byte-by-byte facts it stands for, and the field walk started
// from it against the walk that finds its commas itself.
#include "nmea/SentenceScan.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "nmea/Checksum.h"
#include "nmea/FieldWalk.h"

namespace tavgps::test {
namespace {

// The oracle: the checksum rule spelt out a byte at a time.
bool BytewiseChecksumValid(const std::string& s) {
  const auto star = s.find('*');
  if (s.empty() || star == std::string::npos || star == 0) return false;
  unsigned sum = 0;
  for (std::size_t i = 1; i < star; ++i) sum ^= static_cast<unsigned char>(s[i]);
  const std::string digits = s.substr(star + 1);
  if (digits.empty()) return false;
  unsigned long long value = 0;
  for (const char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return false;
    value = value * 16 + static_cast<unsigned>(d);
    if (value > 0xFFFFFFFFull) return false;
  }
  return value == sum;
}

// Sentences of every length up to past the known commas, of commas, stars, hex digits and
// other bytes (8-bit ones too); most end in a "*" and two digits, right or wrong.
std::vector<std::string> RandomSentences(int count) {
  std::mt19937 random(20261224);
  const std::string alphabet = ",,,,****0123456789ABCDEFabcdefGPRMC.-$ \x01\x7F\x80\xFF";
  std::vector<std::string> out;
  for (int n = 0; n < count; ++n) {
    const std::size_t length = random() % 180;
    std::string s = random() % 8 == 0 ? "" : "$";
    for (std::size_t i = 0; i < length; ++i) s += alphabet[random() % alphabet.size()];
    if (random() % 4 != 0) {
      char tail[8];
      const unsigned sum = static_cast<unsigned>(NMEAChecksum(s)) ^ (random() % 3 == 0 ? 1 : 0);
      std::snprintf(tail, sizeof tail, "*%02X", sum);
      // A star already in the text makes the sum that of the text before it.
      s += tail;
    }
    out.push_back(s);
  }
  return out;
}

TEST(ScanSentence, FindsWhatTheBytesHold) {
  for (const std::string& s : RandomSentences(20000)) {
    const TSentenceScan scan = ScanSentence(s);
    EXPECT_EQ(IsChecksumValid(s, scan), BytewiseChecksumValid(s)) << s;
    EXPECT_EQ(IsChecksumValid(s), BytewiseChecksumValid(s)) << s;
    EXPECT_EQ(scan.Star, s.find('*')) << s;
    for (std::size_t i = 0; i < TSentenceScan::KnownBytes; ++i) {
      const bool comma = i < s.size() && s[i] == ',';
      ASSERT_EQ((scan.Commas[i / 64] >> (i % 64) & 1) != 0, comma) << s << " at " << i;
    }
  }
}

TEST(ScanSentence, ValidSentencesOfEveryLengthPass) {
  // The last block overlaps the one before it, or is copied when the sentence is shorter than
  // a block: every length and every place of the "*" within a block.
  for (std::size_t length = 1; length <= 70; ++length) {
    std::string body = "$";
    for (std::size_t i = 1; i < length; ++i) body += static_cast<char>(i % 5 == 0 ? ',' : 'A' + i % 26);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", static_cast<unsigned>(NMEAChecksum(body)));
    const std::string sentence = body + tail;
    EXPECT_TRUE(IsChecksumValid(sentence, ScanSentence(sentence))) << sentence;
    std::string wrong = sentence;
    wrong[wrong.size() - 1] = wrong.back() == '0' ? '1' : '0';
    EXPECT_FALSE(IsChecksumValid(wrong, ScanSentence(wrong))) << wrong;
  }
}

// Every read the decoders make, in a random order, gives the same fields either way.
TEST(ScanSentence, TheWalkFromTheScanReadsAsTheWalkOnItsOwn) {
  std::mt19937 random(7);
  for (const std::string& s : RandomSentences(5000)) {
    TFieldWalk plain(s);
    TFieldWalk scanned(s, ScanSentence(s));
    for (int step = 0; step < 60; ++step) {
      ASSERT_EQ(plain.CommasLeft(), scanned.CommasLeft()) << s;
      ASSERT_EQ(plain.Cursor(), scanned.Cursor()) << s;
      switch (random() % 4) {
        case 0: ASSERT_EQ(plain.Next(), scanned.Next()) << s; break;
        case 1: ASSERT_EQ(plain.NextLast(), scanned.NextLast()) << s; break;
        case 2: ASSERT_EQ(plain.PeekLast(), scanned.PeekLast()) << s; break;
        default:
          plain.Skip(2);
          scanned.Skip(2);
          ASSERT_EQ(plain.HasComma(), scanned.HasComma()) << s;
      }
    }
  }
}

}  // namespace
}  // namespace tavgps::test
