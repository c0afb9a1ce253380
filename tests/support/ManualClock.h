#pragma once
// A clock for the event loop that jumps to each deadline instead of waiting.
#include "serial/EventLoop.h"

namespace tavgps::test {

class TManualClock : public ILoopClock {
 public:
  TLoopTime Now() override { return Now_; }
  void WaitUntil(std::optional<TLoopTime> deadline) override {
    if (deadline && *deadline > Now_) Now_ = *deadline;
  }
  void Wake() override {}
  void Advance(std::chrono::milliseconds by) { Now_ += by; }

 private:
  TLoopTime Now_{};
};

// The manual clock as a component's own clock (the one WaitForData pauses on); pausing jumps
// ahead and is counted.
class TManualClockRef : public ILoopClock {
 public:
  explicit TManualClockRef(TManualClock& clock, int* waits = nullptr)
      : Clock_(clock), Waits_(waits) {}
  TLoopTime Now() override { return Clock_.Now(); }
  void WaitUntil(std::optional<TLoopTime> deadline) override {
    if (Waits_ != nullptr) ++*Waits_;
    Clock_.WaitUntil(deadline);
  }
  void Wake() override {}

 private:
  TManualClock& Clock_;
  int* Waits_;
};

// Hands the component timers of a loop the test keeps.
class TLoopTimers : public ITimerFactory {
 public:
  explicit TLoopTimers(TEventLoop& loop) : Loop_(loop) {}
  std::unique_ptr<ITimer> CreateTimer() override { return Loop_.CreateTimer(); }

 private:
  TEventLoop& Loop_;
};

}  // namespace tavgps::test
