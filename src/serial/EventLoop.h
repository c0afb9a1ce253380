#pragma once
// The timer loop behind the POSIX timers: timers of one thread fire while that thread runs the
// loop. The clock is injected so that tests advance time instead of waiting.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "serial/Timer.h"

namespace tavgps {

using TLoopTime = std::chrono::steady_clock::time_point;

class ILoopClock {
 public:
  virtual ~ILoopClock() = default;
  virtual TLoopTime Now() = 0;
  // Returns at the deadline (never, when empty) or earlier after Wake.
  virtual void WaitUntil(std::optional<TLoopTime> deadline) = 0;
  // Async-signal-safe.
  virtual void Wake() = 0;
};

class TEventLoop : public ITimerFactory {
 public:
  explicit TEventLoop(ILoopClock& clock) : Clock_(clock) {}
  std::unique_ptr<ITimer> CreateTimer() override;
  void Run();
  // Runs until the given time has passed (timers due at its end still fire) or Stop; true when
  // stopped.
  bool RunFor(std::chrono::milliseconds duration);
  void Stop();
  // From any thread: the timer fires at the loop's next turn (TLoopTimer::Trigger).
  void Trigger(std::uint64_t id);

 private:
  friend class TLoopTimer;
  struct TEntry {
    std::uint32_t Interval = 0;
    std::function<void()> Handler;
    bool Enabled = false;
    TLoopTime Due;
  };
  bool RunUntil(std::optional<TLoopTime> end);
  // Fires the earliest timer due at `now`; false when none is.
  bool FireOneDue(TLoopTime now);
  std::optional<TLoopTime> NextDue() const;
  // Fires the timers triggered since the last turn that are still enabled; false when none.
  bool FireTriggered();
  bool Fire(TEntry& entry);
  void Rearm(TEntry& entry);

  ILoopClock& Clock_;
  std::map<std::uint64_t, TEntry> Timers_;
  std::uint64_t NextId_ = 1;
  std::atomic<bool> StopRequested_{false};
  // The only state other threads touch.
  std::mutex TriggerMutex_;
  std::set<std::uint64_t> Triggered_;
};

}  // namespace tavgps
