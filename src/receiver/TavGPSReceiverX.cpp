#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

TReceiverServices TReceiverServices::System() {
  return {MakeSystemEnvironment(), MakeSystemSerialPorts(), MakeSystemTimerFactory(),
          MakeSteadyClock()};
}

TTavGPSReceiverX::TTavGPSReceiverX(TReceiverServices services) : Services_(std::move(services)) {
  if (!Services_.Environment) Services_.Environment = MakeSystemEnvironment();
  if (!Services_.Serial) Services_.Serial = MakeSystemSerialPorts();
  if (!Services_.Timers) Services_.Timers = MakeSystemTimerFactory();
  if (!Services_.Clock) Services_.Clock = MakeSteadyClock();
}

// Closing first lets OnDisconnect handlers still see a whole component.
TTavGPSReceiverX::~TTavGPSReceiverX() { Close(); }

}  // namespace tavgps
