#pragma once
// The platform services a component uses; tests hand in their own.
#include <memory>

#include "receiver/Environment.h"
#include "serial/EventLoop.h"
#include "serial/SerialDevice.h"
#include "serial/Timer.h"

namespace tavgps {

struct TReceiverServices {
  std::unique_ptr<IEnvironment> Environment;
  std::unique_ptr<ISerialPorts> Serial;
  std::unique_ptr<ITimerFactory> Timers;
  // What WaitForData reads the time from and pauses on between its polls.
  std::unique_ptr<ILoopClock> Clock;

  // The platform's own backends.
  static TReceiverServices System();
};

// The steady clock, paused on by sleeping.
std::unique_ptr<ILoopClock> MakeSteadyClock();

}  // namespace tavgps
