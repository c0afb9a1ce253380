// The component's output to the receiver: raw text and bytes, waypoint and route uploads.
#include "base/ReceiverError.h"
#include "nmea/OutboundSentences.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

// With no port chosen there is no name to put before " is not open.".
EReceiverError NotOpen(const std::string& portName) {
  return EReceiverError(portName.empty() ? "No port is open: Port is spNone (0)."
                                         : portName + " is not open.");
}

// A write that falls short leaves the device's reason as the component's last error text. A
// device that is gone takes nothing more: that is the write raising, not a short count.
std::uint32_t WriteAll(ISerialDevice& device, const std::uint8_t* buffer, std::uint32_t count,
                       const std::string& portName, std::string& lastErrorText) {
  const auto gone = [&] {
    lastErrorText = device.LastErrorText();
    return NotOpen(portName);
  };
  if (device.Lost()) throw gone();
  if (std::string refusal = device.WriteRefusal(); !refusal.empty()) {
    lastErrorText = refusal;
    throw EReceiverError(refusal);
  }
  const std::uint32_t written = device.Write(buffer, count);
  if (device.Lost()) throw gone();
  if (written < count) lastErrorText = device.LastErrorText();
  return written;
}

}  // namespace

// A text goes out up to its first NUL, in one write; what the platform reports is returned,
// complete or not.
std::int32_t TTavGPSReceiverX::SendString(std::string_view str) {
  ISerialDevice* device = DeviceInUse();
  if (device == nullptr) {
    if (PortLost_) throw NotOpen(OutputName());
    return 0;
  }
  const std::size_t end = str.find('\0');
  if (end != std::string_view::npos) str = str.substr(0, end);
  if (str.empty()) return 0;
  return static_cast<std::int32_t>(
      WriteAll(*device, reinterpret_cast<const std::uint8_t*>(str.data()),
               static_cast<std::uint32_t>(str.size()), OutputName(), LastErrorText_));
}

std::int32_t TTavGPSReceiverX::SendByte(std::uint8_t number) {
  const std::uint8_t buffer[1] = {number};
  ISerialDevice* device = DeviceInUse();
  if (device == nullptr) throw NotOpen(OutputName());
  return static_cast<std::int32_t>(WriteAll(*device, buffer, 1, OutputName(), LastErrorText_));
}

// A name or route that would end the sentence early, or start another, is refused unsent.
void TTavGPSReceiverX::UploadWaypoint(std::string_view strName, double dLatitude,
                                      double dLongitude) {
  if (ReservedCharacter(strName, false) != std::string_view::npos)
    throw EReceiverError("A waypoint name cannot hold a line end, NUL, \"$\", \"!\", \"*\" or \",\".");
  SendString(WaypointSentence(strName, dLatitude, dLongitude));
}

void TTavGPSReceiverX::UploadRoute(std::string_view strRoute) {
  if (ReservedCharacter(strRoute, true) != std::string_view::npos)
    throw EReceiverError("A route cannot hold a line end, NUL, \"$\", \"!\" or \"*\".");
  SendString(RouteSentence(strRoute));
}

}  // namespace tavgps
