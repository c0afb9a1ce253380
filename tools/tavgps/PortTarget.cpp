/*
 * Turns the PORT argument into a port number and a device path, which the component needs
 * together. PortValidator rejects bad text at parsing, ResolvePort makes the pair, and PortsFor
 * builds serial ports that open that device for that number.
 */
#include "tavgps/PortTarget.h"

#include <CLI/CLI.hpp>

#include "receiver/TavGPSReceiverX.h"

namespace tavgps::tool {

TPortTarget ResolvePort(const std::string& given) {
  const TCommPort named = TTavGPSReceiverX::StringToCommPort(given);
  if (named != spNone) return {named, TSystemSerialPorts::DefaultDevicePath(named)};
  // A path that is some port's default device gets that port's number: on Linux /dev/ttyS2 becomes
  // COM3.
  for (unsigned n = 1; n <= 254; ++n)
    if (TSystemSerialPorts::DefaultDevicePath(spCOM(n)) == given) return {spCOM(n), given};
  // Other paths, such as /dev/ttyUSB0, borrow COM1; the mapping in PortsFor makes it open the
  // given device.
  return {spCOM1, given};
}

std::unique_ptr<TSystemSerialPorts> PortsFor(const TPortTarget& target) {
  auto ports = std::make_unique<TSystemSerialPorts>();
  ports->MapPort(target.Port, target.Device);
  return ports;
}

CLI::Validator PortValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (TTavGPSReceiverX::StringToCommPort(text) != spNone) return {};
        // A slash of either kind is enough to pass as a path; whether the device exists is not
        // checked here.
        if (text.find_first_of("/\\") != std::string::npos) return {};
        return "PORT is COM1 ... COM254 or a device path (/dev/ttyUSB0, \\\\.\\COM12), not \"" +
               text + "\"";
      },
      "COMn|PATH");
}

std::string Describe(const TPortTarget& target) {
  return TTavGPSReceiverX::CommPortToString(target.Port) + " (" + target.Device + ")";
}

}  // namespace tavgps::tool
