#include "receiver/TavGPSReceiverX.h"
#include "serial/PortNames.h"

namespace tavgps {

TCommPort TTavGPSReceiverX::StringToCommPort(std::string_view name) {
  return CommPortFromName(name);
}

std::string TTavGPSReceiverX::CommPortToString(TCommPort port) { return CommPortName(port); }

TCommPort TTavGPSReceiverX::Port() const { return StringToCommPort(PortName_); }

// A new port takes effect at the next Open; the connection in use is left alone.
void TTavGPSReceiverX::SetPort(TCommPort value) {
  if (value != Port()) PortName_ = CommPortToString(value);
}

}  // namespace tavgps
