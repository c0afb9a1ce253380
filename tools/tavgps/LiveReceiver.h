#pragma once
// The component running on a port for monitor and record: built with the platform's timers and
// with ports that map the target and show the tool every byte read.
#include <iosfwd>
#include <memory>
#include <string>

#include "receiver/TavGPSReceiverX.h"
#include "serial/Timer.h"
#include "tavgps/PortTarget.h"
#include "tavgps/SerialTap.h"
#include "tavgps/WriteLimit.h"

namespace tavgps::tool {

struct TLiveReceiver {
  std::unique_ptr<TTavGPSReceiverX> Receiver;
  TSystemTimers* Timers = nullptr;  // owned by the receiver's services
};

// With a limit, every write of the component goes through it.
TLiveReceiver MakeLiveReceiver(const TPortTarget& target, TTappedSerialPorts::TListener listener,
                               std::shared_ptr<TWriteLimit> limit = nullptr);

// Opens the receiver on the target's port. On failure writes "<command>: Cannot open <device>
// (<port>): <reason>" to err and returns false.
bool OpenOnTarget(TTavGPSReceiverX& receiver, const TPortTarget& target,
                  const std::string& command, std::ostream& err);

}  // namespace tavgps::tool
