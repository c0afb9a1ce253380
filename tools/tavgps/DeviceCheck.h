#pragma once
// Why a serial device cannot be used, in the operating system's words. The component's backend
// reports only that an open failed; the tool asks the system itself so that the user learns
// why. One backend per platform.
#include <string>

namespace tavgps::tool {

// Empty when the device opens as a serial line; else the reason ("No such file or directory",
// "no UART behind this port", "in use by another program: ..."...).
std::string DeviceProblem(const std::string& path);

// Said of a port another program holds: a serial port has one reader at a time.
inline constexpr const char* kSharedReceiverHint =
    "a serial port serves one program at a time; to share a receiver, run gpsd on it and give "
    "each program gpsd://HOST (see docs/tools.md)";

}  // namespace tavgps::tool
