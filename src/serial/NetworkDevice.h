#pragma once
// A network source opened as a device: the same reader, bounded buffer, drop count, arrival
// notice and loss report as a serial device, with the line settings kept but without effect.
#include <chrono>
#include <memory>
#include <string>

#include "serial/NetworkSource.h"
#include "serial/SerialDevice.h"

namespace tavgps {

// Connects (TCP and gpsd, within ConnectTimeout) or binds (UDP). Empty on failure, with the
// operating system's reason in `error`.
std::unique_ptr<ISerialDevice> OpenNetworkDevice(const TNetworkSource& source,
                                                 std::string& error);

constexpr std::chrono::milliseconds ConnectTimeout(5000);

}  // namespace tavgps
