/*
 * Checks three small string helpers against tables of inputs, with most rows at the edges: empty
 * text, zero or negative counts, and ranges that touch or pass the end. Each loop adds the inputs
 * to the failure message, since one test covers many rows.
 */
#include "base/TextFunctions.h"

#include <gtest/gtest.h>

namespace tavgps::test {
namespace {

struct TSafeCopyCase {
  const char* Text;
  std::int32_t Start;
  std::int32_t Count;
  const char* Expected;
};

TEST(SafeCopy, GivesTheWholeRangeOrNothing) {
  // Start counts from 1, so start 4 with count 3 ends exactly at the last of six characters. In
  // the last row start plus count exceeds 32 bits, and the result must still be empty.
  const TSafeCopyCase cases[] = {
      {"abcdef", 1, 3, "abc"},   {"abcdef", 4, 3, "def"}, {"abcdef", 6, 1, "f"},
      {"abcdef", 5, 3, ""},      // would run past the end: no shortened piece
      {"abcdef", 7, 1, ""},      {"abcdef", 0, 2, ""},    {"abcdef", -1, 2, ""},
      {"abcdef", 2, 0, ""},      {"abcdef", 2, -3, ""},   {"", 1, 1, ""},
      {"abcdef", 1, 6, "abcdef"}, {"abcdef", 2147483647, 2147483647, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeCopy(c.Text, c.Start, c.Count), c.Expected)
        << c.Text << " from " << c.Start << " count " << c.Count;
  }
}

TEST(CommaCount, CountsEveryComma) {
  EXPECT_EQ(CommaCount(""), 0);
  EXPECT_EQ(CommaCount("abc"), 0);
  EXPECT_EQ(CommaCount(",,a,"), 3);
  EXPECT_EQ(CommaCount("$GPGSV,1,1,00*79"), 3);
}

struct TLeftPadCase {
  const char* Text;
  std::int32_t Width;
  const char* Expected;
};

TEST(LeftPad, FillsOnTheLeftAndCutsOnTheRight) {
  // Text longer than the width keeps its left part: "12345" at width 4 gives "1234".
  const TLeftPadCase cases[] = {
      {"7", 2, "07"},   {"12345", 4, "1234"}, {"12", 2, "12"}, {"", 3, "000"},
      {"5", 0, ""},     {"5", -2, ""},        {"380", 4, "0380"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LeftPad(c.Text, c.Width, '0'), c.Expected) << c.Text << " to " << c.Width;
  }
  EXPECT_EQ(LeftPad("ab", 4, ' '), "  ab");
}

}  // namespace
}  // namespace tavgps::test
