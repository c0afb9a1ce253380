// The reader's bounded buffer, on one thread: what it keeps, what it drops and when it says so.
#include "serial/ReceiveBuffer.h"

#include <gtest/gtest.h>

#include <string>

namespace tavgps::test {
namespace {

void Append(TReceiveBuffer& b, const std::string& bytes) {
  b.Append(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Asks for up to count bytes and cuts the string to the number the buffer reports, so a count
// above the content, such as 100, drains it.
std::string Take(TReceiveBuffer& b, std::size_t count) {
  std::string out(count, '\0');
  out.resize(b.Take(reinterpret_cast<std::uint8_t*>(out.data()), count));
  return out;
}

struct TOverflowCase {
  std::size_t Capacity;
  std::vector<std::string> Appends;
  std::string Kept;
  std::uint64_t Dropped;
};

TEST(ReceiveBuffer, KeepsTheNewestBytesAndCountsTheOldestItDrops) {
  // With room for 8, "0123" and "456789" make 10 bytes, so the 2 oldest go. A chunk larger than
  // the buffer also loses its own head: "01" and then 14 bytes drop the 2 stored and the chunk's
  // first 6, 8 in all. With no capacity every byte counts as dropped.
  const TOverflowCase rows[] = {
      {8, {"0123"}, "0123", 0},
      {8, {"0123", "4567"}, "01234567", 0},
      {8, {"0123", "456789"}, "23456789", 2},
      {8, {"0123456789AB"}, "456789AB", 4},
      {8, {"01", "23456789ABCDEF"}, "89ABCDEF", 8},
      {4, {"ab", "cd", "ef", "g"}, "defg", 3},
      {0, {"abc"}, "", 3},
  };
  for (const TOverflowCase& c : rows) {
    TReceiveBuffer b(c.Capacity);
    std::string what = "capacity " + std::to_string(c.Capacity) + ":";
    for (const std::string& a : c.Appends) {
      Append(b, a);
      what += " " + a;
    }
    EXPECT_EQ(b.Size(), c.Kept.size()) << what;
    EXPECT_EQ(b.Dropped(), c.Dropped) << what;
    EXPECT_EQ(Take(b, 100), c.Kept) << what;
    EXPECT_EQ(b.Size(), 0u) << what;
  }
}

// Takes and appends at every position of the ring keep the order of the bytes.
TEST(ReceiveBuffer, WrapsAroundWithoutReorderingAtEveryOffset) {
  // The offset moves the ring's start through all 7 positions. After "ab" is taken, 3 bytes remain
  // and 4 more fill the buffer exactly, so nothing may be dropped.
  for (std::size_t offset = 0; offset < 7; ++offset) {
    TReceiveBuffer b(7);
    Append(b, std::string(offset, '.'));
    Take(b, offset);
    Append(b, "abcde");
    EXPECT_EQ(Take(b, 2), "ab") << offset;
    Append(b, "fghi");
    EXPECT_EQ(Take(b, 100), "cdefghi") << offset;
    EXPECT_EQ(b.Dropped(), 0u) << offset;
  }
}

TEST(ReceiveBuffer, ClearEmptiesButKeepsTheDropCount) {
  TReceiveBuffer b(4);
  Append(b, "012345");
  b.Clear();
  EXPECT_EQ(b.Size(), 0u);
  // Six bytes into a capacity of 4 drop 2; the 4 that Clear discards are not added to the count.
  EXPECT_EQ(b.Dropped(), 2u);
  Append(b, "xy");
  EXPECT_EQ(Take(b, 10), "xy");
}

// The notice is a wake-up: once per batch the host has not collected, and once on a loss.
TEST(ReceiveBuffer, NoticeComesWhenBytesReachAnEmptyBufferAndOnALoss) {
  TReceiveBuffer b(16);
  int notices = 0;
  b.SetNotice([&] { ++notices; });
  Append(b, "a");
  Append(b, "b");
  EXPECT_EQ(notices, 1);
  Take(b, 10);
  Append(b, "c");
  EXPECT_EQ(notices, 2);
  b.MarkLost("Input/output error");
  EXPECT_EQ(notices, 3);
  b.SetNotice({});
  // Emptied first, so that "d" reaches an empty buffer as "c" did; only the removed notice keeps
  // the count at 3.
  Take(b, 10);
  Append(b, "d");
  EXPECT_EQ(notices, 3);
}

TEST(ReceiveBuffer, TheFirstReasonForALossStands) {
  TReceiveBuffer b(16);
  EXPECT_EQ(b.LostReason(), std::nullopt);
  b.MarkLost("Input/output error");
  b.MarkLost("Bad file descriptor");
  EXPECT_EQ(b.LostReason(), "Input/output error");
}

TEST(ReceiveBuffer, WaitReturnsAtOnceForBytesOrALossAndOtherwiseTimesOut) {
  TReceiveBuffer b(16);
  EXPECT_FALSE(b.WaitForInput(std::chrono::milliseconds(0)));
  Append(b, "x");
  EXPECT_TRUE(b.WaitForInput(std::chrono::milliseconds(0)));
  Take(b, 1);
  // The byte has been taken, so the wait is back to timing out; a loss then ends it without any
  // bytes.
  EXPECT_FALSE(b.WaitForInput(std::chrono::milliseconds(1)));
  b.MarkLost("gone");
  EXPECT_TRUE(b.WaitForInput(std::chrono::milliseconds(0)));
}

}  // namespace
}  // namespace tavgps::test
