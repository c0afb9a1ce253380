// The generic control state behind the hidden members: the right-to-left answers depend on the
// system locale and the bidirectional mode, which only a Middle East system makes visible.
#include <gtest/gtest.h>

#include "activex/control/ControlBaseState.h"

namespace {

struct TRow {
  bool MiddleEast;
  TBiDiMode Mode;
  bool RightToLeft, ScrollBar;
  std::int32_t DrawTextFlags;
};

TEST(ControlBaseStateTest, RightToLeftRules) {
  const TRow rows[] = {
      {false, bdLeftToRight, false, false, 0},
      {false, bdRightToLeft, false, false, 0},
      {false, bdRightToLeftReadingOnly, false, false, 0},
      {true, bdLeftToRight, false, false, 0},
      {true, bdRightToLeft, true, true, 0x20000},
      {true, bdRightToLeftNoAlign, true, true, 0x20000},
      {true, bdRightToLeftReadingOnly, true, false, 0x20000},
  };
  for (const TRow& r : rows) {
    TControlBaseState s(r.MiddleEast);
    s.SetBiDiMode(r.Mode);
    const std::string what = std::string(r.MiddleEast ? "Middle East" : "left-to-right system") +
                             ", mode " + std::to_string(r.Mode);
    EXPECT_EQ(s.IsRightToLeft(), r.RightToLeft) << what;
    EXPECT_EQ(s.UseRightToLeftReading(), r.RightToLeft) << what;
    EXPECT_EQ(s.UseRightToLeftScrollBar(), r.ScrollBar) << what;
    EXPECT_EQ(s.DrawTextBiDiModeFlagsReadingOnly(), r.DrawTextFlags) << what;
  }
}

TEST(ControlBaseStateTest, VisibleReportsOnlyChanges) {
  TControlBaseState s(false);
  EXPECT_TRUE(s.Visible());
  EXPECT_FALSE(s.SetVisible(true));
  EXPECT_TRUE(s.SetVisible(false));
  EXPECT_FALSE(s.Visible());
  EXPECT_FALSE(s.SetVisible(false));
}

}  // namespace
