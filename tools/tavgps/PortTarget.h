#pragma once
// What a subcommand's PORT argument names: a port of the component (COM1 ... COM254) or a
// device path, which is mapped onto a port number so that the component opens it.
#include <memory>
#include <string>

#include "base/Types.h"
#include "serial/SerialDevice.h"

namespace CLI {
class Validator;
}

namespace tavgps::tool {

struct TPortTarget {
  TCommPort Port = spNone;
  std::string Device;  // the path the port opens
  std::string Source;  // a network source (tcp://, udp://, gpsd://) read instead, on COM1
};

// COMn opens the component's own device for it; a path takes the port whose default device it
// is (/dev/ttyS3 is COM4, \\.\COM12 is COM12) or else COM1; a network source is read on COM1.
TPortTarget ResolvePort(const std::string& given);
// The platform's ports with the target's port mapped to its device.
std::unique_ptr<TSystemSerialPorts> PortsFor(const TPortTarget& target);
// Accepts COM1 ... COM254, anything with a path separator and the network sources.
CLI::Validator PortValidator();
// Why the text names no port (PortValidator's message); empty when it does.
std::string PortProblem(const std::string& text);
// "COM7 (/dev/pts/3)", or the network source
std::string Describe(const TPortTarget& target);

}  // namespace tavgps::tool
