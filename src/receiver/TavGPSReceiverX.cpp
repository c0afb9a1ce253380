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

// Closing first lets OnDisconnect handlers still see a whole component. A connection that such a
// handler opened meanwhile goes without events: the component is on its way out.
TTavGPSReceiverX::~TTavGPSReceiverX() {
  Close();
  OnConnect = nullptr;
  OnDisconnect = nullptr;
  Close();
  TLiveFrame::MarkDestroyed(LiveFrames_);
}

}  // namespace tavgps
