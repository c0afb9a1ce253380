#pragma once
// A periodic callback on the thread that created the timer (a window timer on Windows, an event
// loop run by the host elsewhere).
#include <cstdint>
#include <functional>
#include <memory>

namespace tavgps {

class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual void SetInterval(std::uint32_t milliseconds) = 0;
  virtual void SetHandler(std::function<void()> handler) = 0;
  // Enabling starts a full interval afresh; disabling stops further calls at once.
  virtual void SetEnabled(bool enabled) = 0;
};

class ITimerFactory {
 public:
  virtual ~ITimerFactory() = default;
  virtual std::unique_ptr<ITimer> CreateTimer() = 0;
};

std::unique_ptr<ITimerFactory> MakeSystemTimerFactory();

}  // namespace tavgps
