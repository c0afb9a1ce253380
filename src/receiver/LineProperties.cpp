// The component's line properties: each change reaches an open port at once.
#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

TBaudRate TTavGPSReceiverX::BaudRate() const { return Line_.BaudRate(); }

// The value is stored before the port is touched, so it stays in Line_ even when the device
// refuses it and ReconfigureOpenPort throws.
void TTavGPSReceiverX::SetBaudRate(TBaudRate value) {
  Line_.SetBaudRate(value);
  ReconfigureOpenPort();
}

TDataWidth TTavGPSReceiverX::DataWidth() const { return Line_.DataWidth(); }

void TTavGPSReceiverX::SetDataWidth(TDataWidth value) {
  Line_.SetDataWidth(value);
  ReconfigureOpenPort();
}

TStopBits TTavGPSReceiverX::StopBits() const { return Line_.StopBits(); }

void TTavGPSReceiverX::SetStopBits(TStopBits value) {
  Line_.SetStopBits(value);
  ReconfigureOpenPort();
}

TParityBits TTavGPSReceiverX::Parity() const { return Line_.Parity(); }

void TTavGPSReceiverX::SetParity(TParityBits value) {
  Line_.SetParity(value);
  ReconfigureOpenPort();
}

// Setting the value already held leaves an open port alone, unlike the four setters above, which
// apply the line again every time.
void TTavGPSReceiverX::SetEnableDTROnOpen(bool value) {
  if (value == Line_.EnableDTR()) return;
  Line_.SetEnableDTR(value);
  ReconfigureOpenPort();
}

void TTavGPSReceiverX::SetEnableRTSOnOpen(bool value) {
  if (value == Line_.EnableRTS()) return;
  Line_.SetEnableRTS(value);
  ReconfigureOpenPort();
}

// With no device in use this does nothing, and the stored settings wait in Line_.
void TTavGPSReceiverX::ReconfigureOpenPort() { ConfigureLine(DeviceInUse()); }

// Gives false when there is no device, but throws when one refuses the settings; LastErrorText_ is
// filled first, so whoever catches the exception can read the reason.
bool TTavGPSReceiverX::ConfigureLine(ISerialDevice* device) {
  if (device == nullptr) return false;
  if (!Line_.ApplyTo(*device)) {
    LastErrorText_ = device->LastErrorText();
    throw EReceiverError("Cannot connect to " + PortName_ + ".");
  }
  return true;
}

}  // namespace tavgps
