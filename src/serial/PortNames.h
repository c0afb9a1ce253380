#pragma once
// Port names: "COM1" ... "COM254" and the port numbers they stand for.
#include <string>
#include <string_view>

#include "base/Types.h"

namespace tavgps {

// spNone unless the name is exactly "COM" and a number 1..254 without leading zeros.
TCommPort CommPortFromName(std::string_view name);
// "COMn" for a port 1..254, empty otherwise.
std::string CommPortName(TCommPort port);

}  // namespace tavgps
