/*
 * Keeps the line as a plain speed and DCB codes and translates these to and from the published
 * enumerations. The width and stop-bit setters check the new value against the other setting
 * before storing it, so a refused pair leaves both as they were. ApplyTo then hands the whole set
 * to a device in one call.
 */
#include "serial/LineSettings.h"

#include <array>

#include "base/ReceiverError.h"

namespace tavgps {
namespace {

// The index is the TBaudRate value, so the order matters: value 6 selects 9600, and BaudRate finds
// 6 again.
constexpr std::array<std::int32_t, 17> SpeedTable = {
    110,   300,   600,    1200,   2400,   4800,   9600,   14400, 19200,
    38400, 56000, 57600, 115200, 128000, 256000, 460800, 921600};

constexpr std::uint8_t OneAndHalfStopBits = 1;
constexpr std::uint8_t TwoStopBits = 2;

[[noreturn]] void RefuseCombination() {
  throw EReceiverError("Invalid data-width and stop-bits combination.");
}

}  // namespace

TBaudRate TLineSettings::BaudRate() const {
  for (std::size_t i = 0; i < SpeedTable.size(); ++i)
    if (SpeedTable[i] == Speed_) return static_cast<TBaudRate>(i);
  return br004800;
}

void TLineSettings::SetBaudRate(TBaudRate value) {
  if (value < SpeedTable.size()) Speed_ = SpeedTable[value];
}

TDataWidth TLineSettings::DataWidth() const {
  switch (DataBits_) {
    case 5: return dw5Bits;
    case 6: return dw6Bits;
    case 7: return dw7Bits;
    default: return dw8Bits;
  }
}

void TLineSettings::SetDataWidth(TDataWidth value) {
  std::uint8_t bits = 8;
  switch (value) {
    case dw5Bits: bits = 5; break;
    case dw6Bits: bits = 6; break;
    case dw7Bits: bits = 7; break;
    default: bits = 8; break;
  }
  // Compares with the stop bits already set, so callers must mind the order: from 8 bits with 2
  // stop bits, 5 bits with 1.5 is reached through 1 stop bit, then 5 bits, then 1.5.
  if (bits == 5 ? StopBits_ == TwoStopBits : StopBits_ == OneAndHalfStopBits)
    RefuseCombination();
  DataBits_ = bits;
}

TStopBits TLineSettings::StopBits() const {
  switch (StopBits_) {
    case 1: return sb1_5Bits;
    case 2: return sb2Bits;
    default: return sb1Bit;
  }
}

void TLineSettings::SetStopBits(TStopBits value) {
  if (value == sb1_5Bits && DataBits_ != 5) RefuseCombination();
  if (value == sb2Bits && DataBits_ == 5) RefuseCombination();
  if (value <= sb2Bits) StopBits_ = value;
}

TParityBits TLineSettings::Parity() const {
  return Parity_ >= 1 && Parity_ <= 4 ? static_cast<TParityBits>(Parity_) : pbNone;
}

void TLineSettings::SetParity(TParityBits value) {
  if (value <= pbSpace) Parity_ = value;
}

bool TLineSettings::ApplyTo(ISerialDevice& device) const {
  TDCB dcb;
  // Read first so that fields not set below, such as XonLim and XonChar, go back as the device
  // reported them.
  device.GetCommState(dcb);
  dcb.DCBlength = 28;
  dcb.BaudRate = static_cast<std::uint32_t>(Speed_);
  dcb.ByteSize = DataBits_;
  dcb.Parity = Parity_;
  dcb.StopBits = StopBits_;
  // No flow control, no parity check of input, nulls passed through: only binary mode and the
  // two modem lines.
  dcb.Flags = dcbflags::fBinary;
  // With both modem lines enabled, Flags ends as 0x0001 + 0x0010 + 0x1000 = 0x1011.
  if (EnableDTR_) dcb.Flags |= 1u << dcbflags::DtrControlShift;
  if (EnableRTS_) dcb.Flags |= 1u << dcbflags::RtsControlShift;
  return device.SetCommState(dcb);
}

}  // namespace tavgps
