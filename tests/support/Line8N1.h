#pragma once
// The line the tests' receivers run: 4800 baud, 8 data bits, no parity, 1 stop bit, binary
// mode with DTR and RTS on, no flow control.
#include <cstdint>

#include "serial/SerialDevice.h"

namespace tavgps::test {

// Applied over the device's own record, since Windows refuses some values of a blank one
// (equal XON and XOFF characters). False when the device refuses the line.
inline bool SetLine8N1(ISerialDevice& device, std::uint32_t baudRate = 4800) {
  TDCB line;
  device.GetCommState(line);
  line.BaudRate = baudRate;
  line.ByteSize = 8;
  line.Parity = 0;
  line.StopBits = 0;
  line.Flags = dcbflags::fBinary | 1u << dcbflags::DtrControlShift |
               1u << dcbflags::RtsControlShift;
  return device.SetCommState(line);
}

}  // namespace tavgps::test
