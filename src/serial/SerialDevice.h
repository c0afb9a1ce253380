#pragma once
// The serial device as the link uses it: the operations of the Win32 communications API, one
// backend per platform. Errors of the OS stay inside the backend; callers see results only.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/Types.h"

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

// Bits and fields of TDCB::Flags, at the positions of the Win32 bit-fields.
namespace dcbflags {
constexpr std::uint32_t fBinary = 0x0001;
constexpr std::uint32_t fParity = 0x0002;
constexpr std::uint32_t fOutxCtsFlow = 0x0004;
constexpr std::uint32_t fOutxDsrFlow = 0x0008;
constexpr unsigned DtrControlShift = 4;  // 2 bits: 0 disable, 1 enable, 2 handshake
constexpr std::uint32_t fDsrSensitivity = 0x0040;
constexpr std::uint32_t fTXContinueOnXoff = 0x0080;
constexpr std::uint32_t fOutX = 0x0100;
constexpr std::uint32_t fInX = 0x0200;
constexpr std::uint32_t fErrorChar = 0x0400;
constexpr std::uint32_t fNull = 0x0800;
constexpr unsigned RtsControlShift = 12;  // 2 bits: 0 disable, 1 enable, 2 handshake, 3 toggle
constexpr std::uint32_t fAbortOnError = 0x4000;
constexpr std::uint32_t DtrControl(std::uint32_t flags) { return (flags >> DtrControlShift) & 3u; }
constexpr std::uint32_t RtsControl(std::uint32_t flags) { return (flags >> RtsControlShift) & 3u; }
}  // namespace dcbflags

struct TCommTimeouts {
  std::uint32_t ReadIntervalTimeout = 0;
  std::uint32_t ReadTotalTimeoutMultiplier = 0;
  std::uint32_t ReadTotalTimeoutConstant = 0;
  std::uint32_t WriteTotalTimeoutMultiplier = 0;
  std::uint32_t WriteTotalTimeoutConstant = 0;
};

// An open device, used from the thread that opened it. Destroying it closes it.
class ISerialDevice {
 public:
  virtual ~ISerialDevice() = default;
  virtual bool GetCommState(TDCB& dcb) = 0;
  // Applies the whole configuration at once; false when the device cannot take it.
  virtual bool SetCommState(const TDCB& dcb) = 0;
  virtual bool SetupComm(std::uint32_t inQueue, std::uint32_t outQueue) = 0;
  virtual bool SetCommTimeouts(const TCommTimeouts& timeouts) = 0;
  // Bytes waiting in the input queue; clears line errors. Empty when the query fails.
  virtual std::optional<std::uint32_t> BytesWaiting() = 0;
  // Reads at most count bytes that are already waiting, never waiting; returns the number read.
  virtual std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) = 0;
  // Writes count bytes, bounded by the write time-outs; returns the number written.
  virtual std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) = 0;
  // Aborts pending transfers and empties both queues.
  virtual void Purge() = 0;
  // Releases the device and its exclusive hold; further calls fail harmlessly.
  virtual void Close() = 0;
  // The operating system's text for the last write or configuration that failed; empty when
  // none has.
  virtual std::string LastErrorText() const { return {}; }

  // ---- Continuous reading (devices that read only on request keep these defaults) ----
  // Starts a reader that drains the line as bytes arrive into a buffer of `capacity` bytes;
  // BytesWaiting and Read then serve that buffer, and Purge empties it too. False when the
  // device has no reader: the caller polls the driver's queue as before.
  virtual bool StartReader(std::size_t capacity) {
    static_cast<void>(capacity);
    return false;
  }
  // Bytes the reader's buffer dropped (the oldest ones) because nobody collected them in time;
  // cumulative.
  virtual std::uint64_t DroppedBytes() const { return 0; }
  // Of those, the ones dropped before the bytes the last Read returned: when it grew, the
  // stream has a gap just before them. Taken with the read, so a drop while reading counts
  // for the next one.
  virtual std::uint64_t DroppedBeforeLastRead() const { return DroppedBytes(); }
  // Called on the reader's thread when bytes arrive in an empty buffer and when the device is
  // lost; it may only post a wake-up to the owning thread. An empty function removes it; once
  // that call returns, the old notice is not running and never runs again.
  virtual void SetArrivalNotice(std::function<void()> notice) { static_cast<void>(notice); }
  // Waits until bytes are buffered or the device is lost, at most `timeout`; true when either
  // holds. Without a reader it returns false at once.
  virtual bool WaitForInput(std::chrono::milliseconds timeout) {
    static_cast<void>(timeout);
    return false;
  }
  // True once the device failed as a removed or hung-up one does: it delivers nothing more
  // than what is buffered, and writes fail. LastErrorText then gives the reason. Errors the
  // device recovers from (an interrupted or refused-for-now call, one time-out) do not count.
  virtual bool Lost() const { return false; }
  // Why every write is refused, for a device that only receives (a UDP or gpsd source); empty
  // for one that takes writes.
  virtual std::string WriteRefusal() const { return {}; }
};

// Opens devices by port name ("COM1"...) or network source ("tcp://host:port", see
// NetworkSource.h). Empty result when the device cannot be opened.
class ISerialPorts {
 public:
  virtual ~ISerialPorts() = default;
  virtual std::unique_ptr<ISerialDevice> Open(const std::string& portName) = 0;
  // The operating system's text for why the last Open failed; empty after one that succeeded.
  virtual std::string LastErrorText() const { return {}; }
  // Open called from a worker thread while the owner's thread waits for it: the reason of a
  // failure goes to `error`, and `cancel` turning true ends a slow open (a network connect)
  // early. By default it is Open, for ports that open at once.
  virtual std::unique_ptr<ISerialDevice> OpenFromWorker(const std::string& portName,
                                                        const std::atomic<bool>& cancel,
                                                        std::string& error) {
    static_cast<void>(cancel);
    std::unique_ptr<ISerialDevice> device = Open(portName);
    if (!device) error = LastErrorText();
    return device;
  }
};

// The platform's serial devices. A port opens its default device ("\\.\COMn" on Windows,
// /dev/ttyS(n-1) elsewhere) unless the host mapped it to another path.
class TSystemSerialPorts : public ISerialPorts {
 public:
  std::unique_ptr<ISerialDevice> Open(const std::string& portName) override;
  std::string LastErrorText() const override { return LastErrorText_; }
  // Touches nothing of this object but the port map, which only the owner's thread changes.
  std::unique_ptr<ISerialDevice> OpenFromWorker(const std::string& portName,
                                                const std::atomic<bool>& cancel,
                                                std::string& error) override;
  // From now on `port` opens `path` (a USB adapter, a pseudo-terminal...).
  void MapPort(TCommPort port, std::string path);
  std::string DevicePath(TCommPort port) const;
  // Opens a device by its path, exclusively, for reading and writing. On failure errorText,
  // when given, receives the operating system's reason.
  static std::unique_ptr<ISerialDevice> OpenDevice(const std::string& path,
                                                   std::string* errorText = nullptr);
  static std::string DefaultDevicePath(TCommPort port);

 private:
  std::map<TCommPort, std::string> Mapped_;
  std::string LastErrorText_;
};

std::unique_ptr<ISerialPorts> MakeSystemSerialPorts();

}  // namespace tavgps
