/*
 * Turns a port name into an open device. A name that looks like a network source is parsed and
 * opened over the network; any other has to name a serial port, whose path comes from the MapPort
 * table or else a default. Open keeps its failure reason in LastErrorText_, while OpenFromWorker
 * writes to the caller's string, leaves that member alone and passes `cancel` to the network open.
 */
#include "serial/NetworkDevice.h"
#include "serial/NetworkSource.h"
#include "serial/PortNames.h"
#include "serial/SerialDevice.h"

namespace tavgps {

std::unique_ptr<ISerialDevice> TSystemSerialPorts::Open(const std::string& portName) {
  // Drops the reason of an earlier failure, so that it cannot be read as belonging to this call.
  LastErrorText_.clear();
  if (LooksLikeNetworkSource(portName)) {
    const std::optional<TNetworkSource> source = ParseNetworkSource(portName, &LastErrorText_);
    return source ? OpenNetworkDevice(*source, LastErrorText_) : nullptr;
  }
  const TCommPort port = CommPortFromName(portName);
  if (port == spNone) {
    LastErrorText_ = "\"" + portName + "\" names no serial port.";
    return nullptr;
  }
  return OpenDevice(DevicePath(port), &LastErrorText_);
}

std::unique_ptr<ISerialDevice> TSystemSerialPorts::OpenFromWorker(
    const std::string& portName, const std::atomic<bool>& cancel, std::string& error) {
  if (LooksLikeNetworkSource(portName)) {
    const std::optional<TNetworkSource> source = ParseNetworkSource(portName, &error);
    return source ? OpenNetworkDevice(*source, error, &cancel) : nullptr;
  }
  const TCommPort port = CommPortFromName(portName);
  if (port == spNone) {
    error = "\"" + portName + "\" names no serial port.";
    return nullptr;
  }
  return OpenDevice(DevicePath(port), &error);
}

void TSystemSerialPorts::MapPort(TCommPort port, std::string path) {
  Mapped_[port] = std::move(path);
}

std::string TSystemSerialPorts::DevicePath(TCommPort port) const {
  auto it = Mapped_.find(port);
  return it != Mapped_.end() ? it->second : DefaultDevicePath(port);
}

std::unique_ptr<ISerialPorts> MakeSystemSerialPorts() {
  return std::make_unique<TSystemSerialPorts>();
}

}  // namespace tavgps
