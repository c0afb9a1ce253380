#pragma once
// The generic state a windowed control keeps besides its GPS work: enabled, visible, double
// buffering, the sub-component mark and the bidirectional mode, with the right-to-left rules
// that depend on the system locale.
#include <cstdint>

enum TBiDiMode : std::uint8_t {
  bdLeftToRight = 0,
  bdRightToLeft = 1,
  bdRightToLeftNoAlign = 2,
  bdRightToLeftReadingOnly = 3
};

class TControlBaseState {
 public:
  // middleEast: the system locale is a right-to-left (Middle East) locale.
  explicit TControlBaseState(bool middleEast) : middleEast_(middleEast) {}

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool Visible() const { return visible_; }
  // False when the value is unchanged, so that a window is shown or hidden only on a change.
  bool SetVisible(bool value) {
    if (visible_ == value) return false;
    visible_ = value;
    return true;
  }
  bool DoubleBuffered() const { return doubleBuffered_; }
  void SetDoubleBuffered(bool value) { doubleBuffered_ = value; }
  bool IsSubComponent() const { return subComponent_; }
  void SetSubComponent(bool value) { subComponent_ = value; }
  TBiDiMode BiDiMode() const { return biDiMode_; }
  void SetBiDiMode(TBiDiMode value) { biDiMode_ = value; }

  // Nothing aligns or docks child controls into this control.
  bool AlignDisabled() const { return false; }
  std::int32_t VisibleDockClientCount() const { return 0; }

  bool IsRightToLeft() const { return middleEast_ && biDiMode_ != bdLeftToRight; }
  bool UseRightToLeftReading() const { return IsRightToLeft(); }
  bool UseRightToLeftScrollBar() const {
    return middleEast_ && (biDiMode_ == bdRightToLeft || biDiMode_ == bdRightToLeftNoAlign);
  }
  // DT_RTLREADING when text reads right to left, else 0.
  std::int32_t DrawTextBiDiModeFlagsReadingOnly() const {
    return UseRightToLeftReading() ? kDtRtlReading : 0;
  }
  static constexpr std::int32_t kDtRtlReading = 0x20000;

 private:
  bool middleEast_;
  bool enabled_ = true;
  bool visible_ = true;
  bool doubleBuffered_ = false;
  bool subComponent_ = false;
  TBiDiMode biDiMode_ = bdLeftToRight;
};
