#pragma once
// A periodic callback on the thread that created the timer (a window timer on Windows, an event
// loop run by the host elsewhere).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace tavgps {

class ITimer {
 public:
  virtual ~ITimer() = default;
  // 0 ms: the timer never fires.
  virtual void SetInterval(std::uint32_t milliseconds) = 0;
  virtual void SetHandler(std::function<void()> handler) = 0;
  // Enabling starts a full interval afresh; disabling stops further calls at once. False when
  // the platform could not arm the timer.
  virtual bool SetEnabled(bool enabled) = 0;
  // From any thread: one call of the handler as soon as the owning thread dispatches, if the
  // timer is enabled then. Triggers that come before that call make no more calls. A timer
  // that cannot be woken from elsewhere (a test's) ignores it and fires on its interval only.
  virtual void Trigger() {}
};
// Every implementation lets a handler destroy its own timer: the dispatch then touches nothing
// of it once the handler has returned.

class ITimerFactory {
 public:
  virtual ~ITimerFactory() = default;
  virtual std::unique_ptr<ITimer> CreateTimer() = 0;
};

// The platform's timers for the thread that uses them. They fire only while that thread runs
// this service: on Windows while it dispatches its messages (Run and RunFor pump them), elsewhere
// only inside Run and RunFor.
class TSystemTimers : public ITimerFactory {
 public:
  TSystemTimers();
  ~TSystemTimers() override;
  TSystemTimers(const TSystemTimers&) = delete;
  TSystemTimers& operator=(const TSystemTimers&) = delete;

  std::unique_ptr<ITimer> CreateTimer() override;
  // Dispatches until Stop.
  void Run();
  // Dispatches for the given time or until Stop; true when stopped.
  bool RunFor(std::chrono::milliseconds duration);
  // Ends Run or RunFor. Safe from a signal handler (POSIX) or another thread.
  void Stop();

  struct TImpl;

 private:
  std::unique_ptr<TImpl> Impl_;
};

std::unique_ptr<ITimerFactory> MakeSystemTimerFactory();

}  // namespace tavgps
