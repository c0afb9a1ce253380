#include <array>

#include "receiver/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"
#include "serial/ComThread.h"

namespace tavgps {
namespace {

constexpr std::array<std::int32_t, 17> SpeedTable = {
    110,   300,   600,    1200,   2400,   4800,   9600,   14400, 19200,
    38400, 56000, 57600, 115200, 128000, 256000, 460800, 921600};

constexpr std::uint8_t OneAndHalfStopBits = 1;
constexpr std::uint8_t TwoStopBits = 2;

[[noreturn]] void RefuseCombination() {
  throw EReceiverError("Invalid data-width and stop-bits combination.");
}

}  // namespace

TBaudRate TTavGPSReceiverX::BaudRate() const {
  for (std::size_t i = 0; i < SpeedTable.size(); ++i)
    if (SpeedTable[i] == LineSpeed_) return static_cast<TBaudRate>(i);
  return br004800;
}

void TTavGPSReceiverX::SetBaudRate(TBaudRate value) {
  if (value < SpeedTable.size()) LineSpeed_ = SpeedTable[value];
  ReconfigureOpenPort();
}

TDataWidth TTavGPSReceiverX::DataWidth() const {
  switch (LineDataBits_) {
    case 5: return dw5Bits;
    case 6: return dw6Bits;
    case 7: return dw7Bits;
    default: return dw8Bits;
  }
}

void TTavGPSReceiverX::SetDataWidth(TDataWidth value) {
  std::uint8_t bits = 8;
  switch (value) {
    case dw5Bits: bits = 5; break;
    case dw6Bits: bits = 6; break;
    case dw7Bits: bits = 7; break;
    default: bits = 8; break;
  }
  if (bits == 5 ? LineStopBits_ == TwoStopBits : LineStopBits_ == OneAndHalfStopBits)
    RefuseCombination();
  LineDataBits_ = bits;
  ReconfigureOpenPort();
}

TStopBits TTavGPSReceiverX::StopBits() const {
  switch (LineStopBits_) {
    case 1: return sb1_5Bits;
    case 2: return sb2Bits;
    default: return sb1Bit;
  }
}

void TTavGPSReceiverX::SetStopBits(TStopBits value) {
  if (value == sb1_5Bits && LineDataBits_ != 5) RefuseCombination();
  if (value == sb2Bits && LineDataBits_ == 5) RefuseCombination();
  if (value <= sb2Bits) LineStopBits_ = value;
  ReconfigureOpenPort();
}

TParityBits TTavGPSReceiverX::Parity() const {
  return LineParity_ >= 1 && LineParity_ <= 4 ? static_cast<TParityBits>(LineParity_) : pbNone;
}

void TTavGPSReceiverX::SetParity(TParityBits value) {
  if (value <= pbSpace) LineParity_ = value;
  ReconfigureOpenPort();
}

void TTavGPSReceiverX::SetEnableDTROnOpen(bool value) {
  if (value == EnableDTROnOpen_) return;
  EnableDTROnOpen_ = value;
  ReconfigureOpenPort();
}

void TTavGPSReceiverX::SetEnableRTSOnOpen(bool value) {
  if (value == EnableRTSOnOpen_) return;
  EnableRTSOnOpen_ = value;
  ReconfigureOpenPort();
}

void TTavGPSReceiverX::ReconfigureOpenPort() {
  ConfigureLine(TComThread::DeviceInUse(*this));
}

bool TTavGPSReceiverX::ConfigureLine(ISerialDevice* device) {
  if (device == nullptr) return false;
  TDCB dcb;
  device->GetCommState(dcb);
  dcb.DCBlength = 28;
  dcb.BaudRate = static_cast<std::uint32_t>(LineSpeed_);
  dcb.ByteSize = LineDataBits_;
  dcb.Parity = LineParity_;
  dcb.StopBits = LineStopBits_;
  // No flow control, no parity check of input, nulls passed through: only binary mode and the
  // two modem lines.
  dcb.Flags = dcbflags::fBinary;
  if (EnableDTROnOpen_) dcb.Flags |= 1u << dcbflags::DtrControlShift;
  if (EnableRTSOnOpen_) dcb.Flags |= 1u << dcbflags::RtsControlShift;
  if (!device->SetCommState(dcb)) throw EReceiverError("Cannot connect to " + PortName_ + ".");
  return true;
}

}  // namespace tavgps
