#pragma once
// A call of the input path on the stack (a chunk's decoding, an event of a poll) that must
// learn afterwards whether a handler closed or destroyed the component. The frames of one
// component form a list through the stack, innermost first; Close and the destructor mark all
// of them. Cheaper than a counter and a weak reference: making a frame is three stores, and one
// load after each raised event answers both questions, with no atomic operation.
#include <cstdint>

namespace tavgps {

class TLiveFrame {
 public:
  // The list holds this frame only while it is on the stack, which GCC's dangling-pointer
  // warning cannot see.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif
  explicit TLiveFrame(TLiveFrame*& innermost) : Innermost_(innermost), Outer_(innermost) {
    Innermost_ = this;
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  // A destroyed component's list went with it: nothing is touched then.
  ~TLiveFrame() {
    if (!Destroyed()) Innermost_ = Outer_;
  }
  TLiveFrame(const TLiveFrame&) = delete;
  TLiveFrame& operator=(const TLiveFrame&) = delete;

  // Closed or destroyed since this frame began: it raises no more events.
  bool Stopped() const { return State_ != 0; }
  bool Destroyed() const { return (State_ & Gone) != 0; }

  static void MarkClosed(TLiveFrame* innermost) { Mark(innermost, Closed); }
  static void MarkDestroyed(TLiveFrame* innermost) { Mark(innermost, Gone); }

 private:
  static constexpr std::uint8_t Closed = 1;
  static constexpr std::uint8_t Gone = 2;
  static void Mark(TLiveFrame* frame, std::uint8_t state) {
    for (; frame != nullptr; frame = frame->Outer_) frame->State_ |= state;
  }

  TLiveFrame*& Innermost_;
  TLiveFrame* const Outer_;
  std::uint8_t State_ = 0;
};

}  // namespace tavgps
