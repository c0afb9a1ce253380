#include "nmea/FieldWalk.h"
#include "nmea/SentenceScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace tavgps::test {
namespace {

// Next on every field but the last, which is read with NextLast, as the decoders do.
struct TWalkCase {
  std::string Sentence;
  int Fields;  // how many fields the decoder reads
  std::vector<std::string> Expected;
};

class FieldWalkTest : public ::testing::TestWithParam<TWalkCase> {};

TEST_P(FieldWalkTest, ReadsFieldsInOrder) {
  const TWalkCase& c = GetParam();
  TFieldWalk walk(c.Sentence);
  std::vector<std::string> read;
  for (int i = 0; i < c.Fields; ++i) {
    read.emplace_back(i + 1 == c.Fields ? walk.NextLast() : walk.Next());
  }
  EXPECT_EQ(read, c.Expected) << c.Sentence;
}

INSTANTIATE_TEST_SUITE_P(
    Sentences, FieldWalkTest,
    ::testing::Values(
        TWalkCase{"$GPXXX,a,b,c*00", 3, {"a", "b", "c"}},
        TWalkCase{"$GPXXX,,b,*00", 3, {"", "b", ""}},
        // Without "*" the last field reads empty: the checksum delimits it.
        TWalkCase{"$GPXXX,a,b", 2, {"a", ""}},
        // Past the last "," nothing moves: a field that ends at "*" is read again by NextLast,
        // and Next gives nothing.
        TWalkCase{"$GPXXX,a*00", 3, {"", "", "a"}},
        // A middle field never stops at "*": only the last read looks for it.
        TWalkCase{"$GPXXX,a*b,c*00", 2, {"a*b", "c"}}));

TEST(FieldWalkSkipTest, SkipsCountedFieldsAndStopsAtTheLastComma) {
  TFieldWalk walk("$GPXXX,1,2,3,4*00");
  walk.Skip(3);
  EXPECT_EQ(walk.Peek(), "3");
  walk.Skip(10);
  EXPECT_EQ(walk.Cursor(), "4*00");
  EXPECT_FALSE(walk.HasComma());
  EXPECT_EQ(walk.Peek(), "");
  EXPECT_EQ(walk.PeekLast(), "4");
}

TEST(FieldWalkSkipTest, PeekDoesNotMove) {
  TFieldWalk walk("$GPXXX,first,second*00");
  walk.Skip();
  EXPECT_EQ(walk.Peek(), "first");
  EXPECT_EQ(walk.Peek(), "first");
  EXPECT_TRUE(walk.HasComma());
  EXPECT_EQ(walk.Next(), "");
  EXPECT_EQ(walk.PeekLast(), "second");
}

// A sentence of length bytes, a quarter of them commas, an eighth stars when withStars.
std::string RandomFields(std::mt19937& random, std::size_t length, bool withStars) {
  std::string sentence(length, 'x');
  for (char& c : sentence) {
    const auto pick = random() % 4;
    c = pick == 0 ? ',' : pick == 1 && withStars ? '*' : 'x';
  }
  return sentence;
}

// The walk consumes the commas of 64-byte blocks as it goes: over sentences of every length up
// to four blocks, with commas anywhere (runs, block edges, the last byte), it must agree with
// the plain cursor functions field by field, and count the commas left at every step.
TEST(FieldWalkBlocksTest, AgreesWithTheCursorFunctionsAcrossBlocks) {
  std::mt19937 random(12345);
  for (std::size_t length = 1; length <= 260; ++length) {
    for (int round = 0; round < 20; ++round) {
      const std::string sentence = RandomFields(random, length, round % 2 == 1);
      TFieldWalk walk(sentence);
      std::string_view cursor(sentence);
      for (std::size_t step = 0; step <= length + 1; ++step) {
        ASSERT_EQ(walk.CommasLeft(), std::count(cursor.begin(), cursor.end(), ','))
            << sentence << " step " << step;
        ASSERT_EQ(walk.HasComma(), cursor.find(',') != std::string_view::npos) << sentence;
        ASSERT_EQ(walk.Peek(), PeekField(cursor)) << sentence << " step " << step;
        ASSERT_EQ(walk.PeekLast(), PeekLastField(cursor)) << sentence << " step " << step;
        walk.Skip();
        cursor = SkipField(cursor);
        ASSERT_EQ(walk.Cursor(), cursor) << sentence << " step " << step;
      }
    }
  }
}

// What a decoder reads by byte position must be what the walk would give there: the commas
// ahead of any byte, the last comma, the last field, and a walk moved to a field must go on
// exactly as one that walked there, with the scan's commas and without them.
TEST(FieldWalkPositionsTest, MovedWalksAndCommaBitsAgreeWithTheWalkedOnes) {
  std::mt19937 random(777);
  for (std::size_t length = 1; length <= 200; ++length) {
    for (int round = 0; round < 6; ++round) {
      const std::string sentence = RandomFields(random, length, round % 2 == 1);
      for (const bool scanned : {false, true}) {
        const TSentenceScan scan = ScanSentence(sentence);
        const TFieldWalk fresh = scanned ? TFieldWalk(sentence, scan) : TFieldWalk(sentence);
        EXPECT_EQ(fresh.LastComma(), sentence.rfind(',')) << sentence;
        for (std::size_t pos = 0; pos <= length; ++pos) {
          std::uint64_t expected = 0;
          for (std::size_t i = 0; i < 64 && pos + i < length; ++i) {
            if (sentence[pos + i] == ',') expected |= std::uint64_t{1} << i;
          }
          ASSERT_EQ(fresh.CommasFrom(pos), expected) << sentence << " at " << pos;
          if (sentence.find(',', pos) == std::string::npos) {
            ASSERT_EQ(fresh.LastFieldAt(pos), PeekLastField(std::string_view(sentence).substr(pos)))
                << sentence << " at " << pos;
          }
        }
        TFieldWalk walked = fresh;
        for (std::size_t step = 0; step <= length; ++step) {
          TFieldWalk moved = fresh;
          moved.Skip(static_cast<int>(random() % 4));  // a move from anywhere, back or ahead
          moved.MoveTo(walked.Position());
          TFieldWalk ahead = walked;
          for (int field = 0; field < 4; ++field) {
            ASSERT_EQ(moved.Position(), ahead.Position()) << sentence << " step " << step;
            ASSERT_EQ(moved.HasComma(), ahead.HasComma()) << sentence << " step " << step;
            ASSERT_EQ(moved.Peek(), ahead.Peek()) << sentence << " step " << step;
            ASSERT_EQ(moved.PeekLast(), ahead.PeekLast()) << sentence << " step " << step;
            ASSERT_EQ(moved.CommasLeft(), ahead.CommasLeft()) << sentence << " step " << step;
            moved.Skip();
            ahead.Skip();
          }
          if (!walked.HasComma()) break;
          walked.Skip();
        }
      }
    }
  }
}

}  // namespace
}  // namespace tavgps::test
