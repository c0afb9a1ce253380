#pragma once
// TLineSettings: the line a port runs with (speed, data bits, parity, stop bits, modem lines),
// read and written as the published enumerations. A data width and stop bits that no UART
// combines are refused, with the error the component names.
#include <cstdint>

#include "base/Types.h"
#include "serial/SerialDevice.h"

namespace tavgps {

class TLineSettings {
 public:
  TBaudRate BaudRate() const;
  // A value beyond the table keeps the speed.
  void SetBaudRate(TBaudRate value);
  TDataWidth DataWidth() const;
  // Raises "Invalid data-width and stop-bits combination." for 5 bits with 2 stop bits, or for
  // 6..8 bits with 1.5 stop bits; nothing changes then.
  void SetDataWidth(TDataWidth value);
  TStopBits StopBits() const;
  // The same rule as SetDataWidth; a value beyond sb2Bits keeps the stop bits.
  void SetStopBits(TStopBits value);
  TParityBits Parity() const;
  void SetParity(TParityBits value);
  bool EnableDTR() const { return EnableDTR_; }
  void SetEnableDTR(bool value) { EnableDTR_ = value; }
  bool EnableRTS() const { return EnableRTS_; }
  void SetEnableRTS(bool value) { EnableRTS_ = value; }

  // Writes the line into the device's state, without flow control; false when the device
  // refuses it.
  bool ApplyTo(ISerialDevice& device) const;

 private:
  std::int32_t Speed_ = 4800;
  std::uint8_t DataBits_ = 8;
  std::uint8_t Parity_ = 0;
  std::uint8_t StopBits_ = 0;
  bool EnableDTR_ = true;
  bool EnableRTS_ = true;
};

}  // namespace tavgps
