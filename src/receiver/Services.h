#pragma once
// The platform services a component uses; tests hand in their own.
#include <memory>

#include "receiver/Environment.h"
#include "serial/SerialDevice.h"
#include "serial/Timer.h"

namespace tavgps {

struct TReceiverServices {
  std::unique_ptr<IEnvironment> Environment;
  std::unique_ptr<ISerialPorts> Serial;
  std::unique_ptr<ITimerFactory> Timers;

  // The platform's own backends.
  static TReceiverServices System();
};

}  // namespace tavgps
