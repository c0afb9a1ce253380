// The memo of a field's last reading: a field is looked up instead of read only when its bytes
// are exactly those read last, whatever its length.
#include "base/FieldMemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/CountingReader.h"

namespace tavgps::test {
namespace {

TEST(FieldMemo, ReadsAgainUnlessEveryByteIsTheSame) {
  // Each row: the field before, the field after, whether the second is looked up. Lengths of
  // 4 to 16 bytes are kept, in one or two overlapping words: a difference in any byte, in the
  // first or the last word or where they overlap, reads again; other lengths always read.
  struct TCase {
    std::string First;
    std::string Second;
    bool LookedUp;
  };
  const std::vector<TCase> cases = {
      {"103004.00", "103004.00", true},         {"103004.00", "103005.00", false},
      {"4807.03812", "4807.03813", false},      {"4807.03812", "5807.03812", false},
      {"01131.00099", "01131.00099", true},     {"0113100099", "01131.0099", false},
      {"1234567890123456", "1234567890123456", true},
      {"1234567890123456", "1234567890123457", false},
      {"1234567890123456", "1234567X90123456", false},
      {"12345678", "12345678", true},           {"12345678", "12345679", false},
      {"1.15", "1.15", true},                   {"1.15", "1.16", false},
      {"519.5", "519.6", false},                {"123456", "123457", false},
      {"1234567", "1234X67", false},            {"1234567", "1234567", true},
      {"1.1", "1.1", false},                    {"", "", false},
      {"12345678901234567", "12345678901234567", false},
      {"103004.00", "103004.0", false},
  };
  for (const TCase& c : cases) {
    TFieldMemo<std::string> memo;
    TCountingReader read;
    std::string value;
    ASSERT_TRUE(memo.Read(c.First, value, std::ref(read)));
    EXPECT_EQ(value, c.First);
    EXPECT_TRUE(memo.Read(c.Second, value, std::ref(read)));
    EXPECT_EQ(value, c.Second) << c.First << " then " << c.Second;
    EXPECT_EQ(read.Calls, c.LookedUp ? 1 : 2) << c.First << " then " << c.Second;
    // The two steps of a decoder that reads the field its own way look up alike.
    TFieldMemo<std::string> steps;
    std::string found = "none";
    EXPECT_FALSE(steps.Find(KeyOf(c.First), found));
    steps.Keep(KeyOf(c.First), c.First);
    EXPECT_EQ(steps.Find(KeyOf(c.Second), found), c.LookedUp) << c.First << " then " << c.Second;
    EXPECT_EQ(found, c.LookedUp ? c.First : "none");
  }
}

TEST(FieldMemo, AnUnreadableFieldLeavesTheValueAndTheKeptReading) {
  TFieldMemo<std::string> memo;
  TCountingReader read;
  std::string value = "before";
  EXPECT_FALSE(memo.Read("xxxx.yyyy", value, std::ref(read)));
  EXPECT_FALSE(memo.Read("xxxx.yyyy", value, std::ref(read)));  // read again: not kept
  EXPECT_EQ(value, "before");
  EXPECT_EQ(read.Calls, 2);
  ASSERT_TRUE(memo.Read("4807.03812", value, std::ref(read)));
  EXPECT_FALSE(memo.Read("xxxx.yyyy", value, std::ref(read)));
  EXPECT_EQ(value, "4807.03812");
  EXPECT_TRUE(memo.Read("4807.03812", value, std::ref(read)));  // still kept
  EXPECT_EQ(read.Calls, 4);
}

// A sentence's rest is looked up when its bytes before the checksum are those kept, whatever
// the checksum; a rest that does not end in one, or is too long, is read every time.
TEST(RestMemo, LooksUpTheSameBytesBeforeAnyChecksum) {
  struct TCase {
    std::string First;
    std::string Second;
    bool LookedUp;
  };
  const std::string longest(40, '7');  // the memo below keeps 40 bytes
  const std::vector<TCase> cases = {
      {"150624,3.9,E,A*31", "150624,3.9,E,A*38", true},
      {"150624,3.9,E,A*31", "150624,3.9,E,A*31", true},
      {"150624,3.9,E,A*31", "150624,3.9,W,A*31", false},      // last word
      {"150624,3.9,E,A*31", "250624,3.9,E,A*31", false},      // first word
      {"150624,3.9,E,A*31", "150624,3.8,E,A*31", false},      // where the words overlap
      {"150624,3.9,E,A*31", "150624,3.9,E,AA*3", false},      // as long, its star elsewhere
      {"150624,3.9,E,A*31", "150624,3.9,E,A,*31", false},
      {"150624,3.9,E,A*31", "150624,3.9,E,*31", false},
      {"060925,,,A,V*34", "060925,,,A,V*30", true},
      {"A,V*34", "A,V*30", true},                              // shorter than a word
      {"A,V*34", "A,W*34", false},
      {"*34", "*30", true},                                    // nothing before the checksum
      {"060925,,,A,V", "060925,,,A,V", false},                 // no checksum: never kept
      {"060925,,,A,V*3,", "060925,,,A,V*3,", false},           // a field after the star
      {"060925,,,A,V*,4", "060925,,,A,V*,4", false},
      {"060925,,,A,V**4", "060925,,,A,V**4", true},
      {longest + "*12", longest + "*13", true},
      {longest + "7*12", longest + "7*12", false},             // longer than kept
      {"", "", false},
      {"*3", "*3", false},
  };
  for (const TCase& c : cases) {
    TRestMemo<std::string, 40> memo;
    std::string value = "none";
    EXPECT_FALSE(memo.Find(c.First, value)) << c.First;
    memo.Keep(c.First, c.First);
    EXPECT_EQ(memo.Find(c.Second, value), c.LookedUp) << c.First << " then " << c.Second;
    EXPECT_EQ(value, c.LookedUp ? c.First : "none") << c.First << " then " << c.Second;
  }
}

TEST(RestMemo, KeepsTheLastRestOnly) {
  TRestMemo<int, 16> memo;
  memo.Keep("150624,3.9,E,A*31", 1);
  memo.Keep("150625,3.9,E,A*30", 2);
  memo.Keep("no checksum", 3);  // not kept: the one before stays
  int value = 0;
  EXPECT_FALSE(memo.Find("150624,3.9,E,A*31", value));
  ASSERT_TRUE(memo.Find("150625,3.9,E,A*3F", value));
  EXPECT_EQ(value, 2);
}

}  // namespace
}  // namespace tavgps::test
