// The line settings as a value, without a component: the combination rule of data width and
// stop bits, and that a refused change leaves the line as it was.
#include "serial/LineSettings.h"

#include <gtest/gtest.h>

#include "base/ReceiverError.h"

namespace tavgps::test {
namespace {

const char* const BadCombination = "Invalid data-width and stop-bits combination.";

// From a line of data width From and stop bits Stop, one setter call and whether it is taken.
struct TCombinationCase {
  TDataWidth From;
  TStopBits Stop;
  bool SetsWidth;  // SetDataWidth(Width) when true, SetStopBits(NewStop) otherwise
  TDataWidth Width;
  TStopBits NewStop;
  bool Taken;
};

void PrintTo(const TCombinationCase& c, std::ostream* os) {
  *os << "from width " << int(c.From) << " stop " << int(c.Stop) << ", set "
      << (c.SetsWidth ? "width " : "stop ") << (c.SetsWidth ? int(c.Width) : int(c.NewStop));
}

class LineCombinationTest : public ::testing::TestWithParam<TCombinationCase> {};

TEST_P(LineCombinationTest, FollowsTheRule) {
  const TCombinationCase& c = GetParam();
  TLineSettings line;
  // Reach the starting line through an order the rule accepts.
  if (c.Stop == sb1_5Bits) {
    line.SetDataWidth(c.From);
    line.SetStopBits(c.Stop);
  } else {
    line.SetStopBits(c.Stop);
    line.SetDataWidth(c.From);
  }
  ASSERT_EQ(line.DataWidth(), c.From);
  ASSERT_EQ(line.StopBits(), c.Stop);
  try {
    if (c.SetsWidth) {
      line.SetDataWidth(c.Width);
    } else {
      line.SetStopBits(c.NewStop);
    }
    EXPECT_TRUE(c.Taken) << "accepted";
    EXPECT_EQ(line.DataWidth(), c.SetsWidth ? c.Width : c.From);
    EXPECT_EQ(line.StopBits(), c.SetsWidth ? c.Stop : c.NewStop);
  } catch (const EReceiverError& e) {
    EXPECT_FALSE(c.Taken) << "refused";
    EXPECT_STREQ(e.what(), BadCombination);
    EXPECT_EQ(line.DataWidth(), c.From);
    EXPECT_EQ(line.StopBits(), c.Stop);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LineCombinationTest,
    ::testing::Values(
        // Stop bits on 5 data bits: 1 and 1.5, never 2.
        TCombinationCase{dw5Bits, sb1Bit, false, dw5Bits, sb1_5Bits, true},
        TCombinationCase{dw5Bits, sb1Bit, false, dw5Bits, sb2Bits, false},
        // On 6..8 data bits: 1 and 2, never 1.5.
        TCombinationCase{dw6Bits, sb1Bit, false, dw6Bits, sb1_5Bits, false},
        TCombinationCase{dw7Bits, sb1Bit, false, dw7Bits, sb2Bits, true},
        TCombinationCase{dw8Bits, sb2Bits, false, dw8Bits, sb1Bit, true},
        TCombinationCase{dw8Bits, sb1Bit, false, dw8Bits, sb1_5Bits, false},
        // Data width under 2 stop bits: anything but 5; under 1.5: only 5; under 1: any.
        TCombinationCase{dw8Bits, sb2Bits, true, dw5Bits, sb2Bits, false},
        TCombinationCase{dw8Bits, sb2Bits, true, dw6Bits, sb2Bits, true},
        TCombinationCase{dw5Bits, sb1_5Bits, true, dw7Bits, sb1_5Bits, false},
        TCombinationCase{dw5Bits, sb1_5Bits, true, dw5Bits, sb1_5Bits, true},
        TCombinationCase{dw8Bits, sb1Bit, true, dw5Bits, sb1Bit, true},
        TCombinationCase{dw5Bits, sb1Bit, true, dw8Bits, sb1Bit, true}));

}  // namespace
}  // namespace tavgps::test
