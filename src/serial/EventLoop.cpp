/*
 * Fires one thread's timers in order of due time and sleeps on the injected clock in between. A
 * TLoopTimer is only a handle: its state lives in the loop's Timers_ map under its id. Each turn
 * of RunUntil looks for a stop request, then triggered timers, then one due timer, and waits only
 * when it finds none; Trigger and Stop just leave a mark and wake the clock.
 */
#include "serial/EventLoop.h"

namespace tavgps {

class TLoopTimer : public ITimer {
 public:
  TLoopTimer(TEventLoop& loop, std::uint64_t id) : Loop_(loop), Id_(id) {}
  ~TLoopTimer() override { Loop_.Timers_.erase(Id_); }
  void SetInterval(std::uint32_t milliseconds) override {
    TEventLoop::TEntry& e = Entry();
    e.Interval = milliseconds;
    if (e.Enabled) Loop_.Rearm(e);
  }
  void SetHandler(std::function<void()> handler) override { Entry().Handler = std::move(handler); }
  bool SetEnabled(bool enabled) override {
    TEventLoop::TEntry& e = Entry();
    e.Enabled = enabled;
    // Enabling restarts the interval from now even if the timer was already enabled, so
    // TComThread::PollPort gets a full interval after each poll, whatever FireOneDue had
    // scheduled.
    if (enabled) Loop_.Rearm(e);
    return true;
  }
  void Trigger() override { Loop_.Trigger(Id_); }

 private:
  TEventLoop::TEntry& Entry() { return Loop_.Timers_[Id_]; }
  TEventLoop& Loop_;
  std::uint64_t Id_;
};

std::unique_ptr<ITimer> TEventLoop::CreateTimer() {
  const std::uint64_t id = NextId_++;
  Timers_[id];
  return std::make_unique<TLoopTimer>(*this, id);
}

void TEventLoop::Rearm(TEntry& entry) {
  entry.Due = Clock_.Now() + std::chrono::milliseconds(entry.Interval);
}

std::optional<TLoopTime> TEventLoop::NextDue() const {
  std::optional<TLoopTime> next;
  for (const auto& [id, e] : Timers_)
    if (e.Enabled && e.Interval > 0 && e.Handler && (!next || e.Due < *next)) next = e.Due;
  return next;
}

bool TEventLoop::FireOneDue(TLoopTime now) {
  auto due = Timers_.end();
  for (auto it = Timers_.begin(); it != Timers_.end(); ++it) {
    const TEntry& e = it->second;
    if (e.Enabled && e.Interval > 0 && e.Handler && e.Due <= now &&
        (due == Timers_.end() || e.Due < due->second.Due))
      due = it;
  }
  if (due == Timers_.end()) return false;
  TEntry& e = due->second;
  // Rescheduled before the handler runs, since that may destroy the entry or re-arm it. Missed
  // periods are skipped: with interval 100 and due time 1000, a turn at 1030 gives 1100, but one
  // at 1250 gives 1350.
  e.Due += std::chrono::milliseconds(e.Interval);
  if (e.Due <= now) e.Due = now + std::chrono::milliseconds(e.Interval);
  return Fire(e);
}

bool TEventLoop::Fire(TEntry& entry) {
  // A copy: the handler may destroy its timer, and with it the stored function.
  std::function<void()> handler = entry.Handler;
  try {
    handler();
  } catch (...) {
    // No error leaves a timer callback.
  }
  return true;
}

void TEventLoop::Trigger(std::uint64_t id) {
  {
    const std::lock_guard<std::mutex> lock(TriggerMutex_);
    Triggered_.insert(id);
  }
  Clock_.Wake();
}

bool TEventLoop::FireTriggered() {
  std::set<std::uint64_t> triggered;
  {
    const std::lock_guard<std::mutex> lock(TriggerMutex_);
    // Swapped out so that handlers run without the lock and may call Trigger again; such an id
    // waits for the next turn.
    triggered.swap(Triggered_);
  }
  bool fired = false;
  for (const std::uint64_t id : triggered) {
    // An earlier handler may have destroyed or disabled it.
    auto it = Timers_.find(id);
    if (it == Timers_.end()) continue;
    TEntry& e = it->second;
    if (!e.Enabled || e.Interval == 0 || !e.Handler) continue;
    fired = Fire(e) || fired;
  }
  return fired;
}

bool TEventLoop::RunUntil(std::optional<TLoopTime> end) {
  for (;;) {
    // Reading the request also clears it, so a Stop made before the loop runs ends the next run at
    // once.
    if (StopRequested_.exchange(false)) return true;
    if (FireTriggered()) continue;
    const TLoopTime now = Clock_.Now();
    if (FireOneDue(now)) continue;
    if (end && now >= *end) return false;
    std::optional<TLoopTime> wake = NextDue();
    if (end && (!wake || *end < *wake)) wake = end;
    Clock_.WaitUntil(wake);
  }
}

void TEventLoop::Run() { RunUntil(std::nullopt); }

bool TEventLoop::RunFor(std::chrono::milliseconds duration) {
  return RunUntil(Clock_.Now() + duration);
}

void TEventLoop::Stop() {
  StopRequested_ = true;
  Clock_.Wake();
}

}  // namespace tavgps
