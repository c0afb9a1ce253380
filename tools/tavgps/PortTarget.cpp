/*
 * Turns the text of a PORT argument into a port number with a device path or a network source, and
 * into the serial ports that open it. PortProblem does the checking; ResolvePort refuses nothing,
 * so text that is neither a port name nor a source comes out of it as a device path.
 */
#include "tavgps/PortTarget.h"

#include <CLI/CLI.hpp>

#include "receiver/TavGPSReceiverX.h"
#include "serial/NetworkSource.h"

namespace tavgps::tool {

TPortTarget ResolvePort(const std::string& given) {
  if (LooksLikeNetworkSource(given)) return {spCOM1, {}, given};
  const TCommPort named = TTavGPSReceiverX::StringToCommPort(given);
  if (named != spNone) return {named, TSystemSerialPorts::DefaultDevicePath(named), {}};
  for (unsigned n = 1; n <= 254; ++n)
    if (TSystemSerialPorts::DefaultDevicePath(spCOM(n)) == given) return {spCOM(n), given, {}};
  return {spCOM1, given, {}};
}

std::unique_ptr<TSystemSerialPorts> PortsFor(const TPortTarget& target) {
  auto ports = std::make_unique<TSystemSerialPorts>();
  ports->MapPort(target.Port, target.Device);
  return ports;
}

CLI::Validator PortValidator() {
  return CLI::Validator([](std::string& text) { return PortProblem(text); }, "COMn|PATH|SOURCE");
}

std::string PortProblem(const std::string& text) {
  if (TTavGPSReceiverX::StringToCommPort(text) != spNone) return {};
  if (LooksLikeNetworkSource(text)) {
    std::string error;
    return ParseNetworkSource(text, &error) ? std::string() : error;
  }
  if (text.find_first_of("/\\") != std::string::npos) return {};
  return "PORT is COM1 ... COM254, a device path (/dev/ttyUSB0, \\\\.\\COM12) or a network "
         "source (tcp://HOST:PORT, udp://[HOST]:PORT, gpsd://HOST[:PORT][/DEVICE]), not \"" +
         EscapedPeerText(text) + "\"";
}

std::string Describe(const TPortTarget& target) {
  if (!target.Source.empty()) return target.Source;
  return TTavGPSReceiverX::CommPortToString(target.Port) + " (" + target.Device + ")";
}

}  // namespace tavgps::tool
