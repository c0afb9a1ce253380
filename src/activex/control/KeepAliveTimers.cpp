#include "activex/control/KeepAliveTimers.h"

#include <utility>

#include "activex/com/ComPtr.h"

namespace {

class TKeepAliveTimer final : public tavgps::ITimer {
 public:
  TKeepAliveTimer(IUnknown* owner, std::unique_ptr<tavgps::ITimer> timer)
      : owner_(owner), timer_(std::move(timer)) {}

  void SetInterval(std::uint32_t milliseconds) override { timer_->SetInterval(milliseconds); }
  void SetHandler(std::function<void()> handler) override {
    // Captures nothing of this object, and after the handler returns only the reference on the
    // stack is used: the handler may destroy this timer, and the last Release surely does.
    timer_->SetHandler([owner = owner_, handler = std::move(handler)] {
      const TComPtr<IUnknown> alive(owner);
      handler();
    });
  }
  bool SetEnabled(bool enabled) override { return timer_->SetEnabled(enabled); }
  // The reader's wake-up for prompt delivery, from its own thread.
  void Trigger() override { timer_->Trigger(); }

 private:
  IUnknown* owner_;
  std::unique_ptr<tavgps::ITimer> timer_;
};

class TKeepAliveTimers final : public tavgps::ITimerFactory {
 public:
  TKeepAliveTimers(IUnknown* owner, std::unique_ptr<tavgps::ITimerFactory> timers)
      : owner_(owner), timers_(std::move(timers)) {}

  std::unique_ptr<tavgps::ITimer> CreateTimer() override {
    std::unique_ptr<tavgps::ITimer> timer = timers_->CreateTimer();
    if (!timer) return nullptr;
    return std::make_unique<TKeepAliveTimer>(owner_, std::move(timer));
  }

 private:
  IUnknown* owner_;
  std::unique_ptr<tavgps::ITimerFactory> timers_;
};

}  // namespace

std::unique_ptr<tavgps::ITimerFactory> MakeKeepAliveTimers(
    IUnknown* owner, std::unique_ptr<tavgps::ITimerFactory> timers) {
  return std::make_unique<TKeepAliveTimers>(owner, std::move(timers));
}
