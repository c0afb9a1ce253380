#pragma once
// The serial device as the link uses it: the operations of the Win32 communications API, one
// backend per platform. Errors of the OS stay inside the backend; callers see results only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace tavgps {

// The line configuration record, laid out and named as the Win32 DCB (28 bytes); Flags is the
// whole bit-field word from fBinary on.
struct TDCB {
  std::uint32_t DCBlength = 28;
  std::uint32_t BaudRate = 0;
  std::uint32_t Flags = 0;
  std::uint16_t wReserved = 0;
  std::uint16_t XonLim = 0;
  std::uint16_t XoffLim = 0;
  std::uint8_t ByteSize = 8;
  std::uint8_t Parity = 0;
  std::uint8_t StopBits = 0;
  char XonChar = 0;
  char XoffChar = 0;
  char ErrorChar = 0;
  char EofChar = 0;
  char EvtChar = 0;
  std::uint16_t wReserved1 = 0;
};

struct TCommTimeouts {
  std::uint32_t ReadIntervalTimeout = 0;
  std::uint32_t ReadTotalTimeoutMultiplier = 0;
  std::uint32_t ReadTotalTimeoutConstant = 0;
  std::uint32_t WriteTotalTimeoutMultiplier = 0;
  std::uint32_t WriteTotalTimeoutConstant = 0;
};

// An open device. Destroying it closes it.
class ISerialDevice {
 public:
  virtual ~ISerialDevice() = default;
  virtual bool GetCommState(TDCB& dcb) = 0;
  virtual bool SetCommState(const TDCB& dcb) = 0;
  virtual bool SetupComm(std::uint32_t inQueue, std::uint32_t outQueue) = 0;
  virtual bool SetCommTimeouts(const TCommTimeouts& timeouts) = 0;
  // Bytes waiting in the input queue; clears line errors. Empty when the query fails.
  virtual std::optional<std::uint32_t> BytesWaiting() = 0;
  // Reads at most count bytes that are already waiting; returns the number read.
  virtual std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) = 0;
  // Writes count bytes, bounded by the write time-outs; returns the number written.
  virtual std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) = 0;
  virtual void Purge() = 0;
  virtual void Close() = 0;
};

// Opens devices by port name ("COM1"...). Empty result when the device cannot be opened.
class ISerialPorts {
 public:
  virtual ~ISerialPorts() = default;
  virtual std::unique_ptr<ISerialDevice> Open(const std::string& portName) = 0;
};

std::unique_ptr<ISerialPorts> MakeSystemSerialPorts();

}  // namespace tavgps
