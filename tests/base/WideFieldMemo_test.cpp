// The memo of a run of fields: looked up instead of read only when every byte is the same.
#include "base/WideFieldMemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "support/CountingReader.h"

namespace tavgps::test {
namespace {

// At every kept length, a change of any one byte (in the first, middle or last word, or where
// they overlap) reads again, and the same bytes are looked up; other lengths always read.
TEST(WideFieldMemo, ReadsAgainUnlessEveryByteIsTheSame) {
  for (std::size_t size = 0; size <= 30; ++size) {
    std::string first;
    for (std::size_t i = 0; i < size; ++i) first += static_cast<char>('a' + i % 26);
    const bool kept = size >= 8 && size <= 24;
    {
      TWideFieldMemo<std::string> memo;
      TCountingReader read;
      std::string value;
      ASSERT_TRUE(memo.Read(first, value, std::ref(read)));
      ASSERT_TRUE(memo.Read(first, value, std::ref(read)));
      EXPECT_EQ(value, first);
      EXPECT_EQ(read.Calls, kept ? 1 : 2) << first;
    }
    for (std::size_t changed = 0; changed < size; ++changed) {
      std::string second = first;
      second[changed] = '.';
      TWideFieldMemo<std::string> memo;
      TCountingReader read;
      std::string value;
      ASSERT_TRUE(memo.Read(first, value, std::ref(read)));
      ASSERT_TRUE(memo.Read(second, value, std::ref(read)));
      EXPECT_EQ(value, second) << first << " then " << second;
      EXPECT_EQ(read.Calls, 2) << first << " then " << second;
    }
    // The same bytes one shorter are another text.
    if (size > 0) {
      TWideFieldMemo<std::string> memo;
      TCountingReader read;
      std::string value;
      ASSERT_TRUE(memo.Read(first, value, std::ref(read)));
      ASSERT_TRUE(memo.Read(std::string_view(first).substr(0, size - 1), value, std::ref(read)));
      EXPECT_EQ(value, first.substr(0, size - 1));
    }
  }
}

TEST(WideFieldMemo, AnUnreadableTextLeavesTheValueAndTheKeptReading) {
  TWideFieldMemo<std::string> memo;
  TCountingReader read;
  std::string value;
  ASSERT_TRUE(memo.Read("1.09,0.67,0.87", value, std::ref(read)));
  EXPECT_FALSE(memo.Read("x.09,0.67,0.87", value, std::ref(read)));
  EXPECT_EQ(value, "1.09,0.67,0.87");
  EXPECT_TRUE(memo.Read("1.09,0.67,0.87", value, std::ref(read)));
  EXPECT_EQ(read.Calls, 2);
}

}  // namespace
}  // namespace tavgps::test
