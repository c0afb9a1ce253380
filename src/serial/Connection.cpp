// PLACEHOLDER until the serial link lands: no port ever opens.
#include "receiver/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"
#include "serial/ComThread.h"

namespace tavgps {

TComThread::TComThread(TTavGPSReceiverX& receiver) : Receiver_(receiver) {}
TComThread::~TComThread() = default;

void TTavGPSReceiverX::Open() {
  if (PortName_.empty()) return;
  throw EReceiverError("Cannot connect to " + PortName_ + ".");
}
void TTavGPSReceiverX::Close() { PollTimer_.reset(); ConnectedPort_ = spNone; }

}  // namespace tavgps
