#pragma once
// Writes of the live commands that end in time: at the command's end (--seconds) or at an
// interrupt, whichever comes first, and never later than the device's own write time-outs allow.
// A write goes out in slices of a short time-out, and the interrupt is looked at between them.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "serial/SerialDevice.h"

namespace tavgps::tool {

enum class TWriteEnd { Deadline, Interrupt, DeviceTimeout, DeviceFailure };

// A write that did not complete: why, and how much of it went out.
struct TShortWrite {
  TWriteEnd End = TWriteEnd::DeviceFailure;
  std::uint32_t Written = 0;
  std::uint32_t Count = 0;
};

class TWriteLimit {
 public:
  using Clock = std::chrono::steady_clock;
  void SetDeadline(std::optional<Clock::time_point> deadline) { Deadline_ = deadline; }
  std::optional<Clock::time_point> Deadline() const { return Deadline_; }
  void SetInterruptQuery(std::function<bool()> interrupted) {
    Interrupted_ = std::move(interrupted);
  }
  // The last write that did not complete since the last call, if any.
  std::optional<TShortWrite> TakeShortWrite() { return std::exchange(Short_, std::nullopt); }

  // Writes through device, whose user set the given time-outs; returns the number written.
  std::uint32_t Write(ISerialDevice& device, const TCommTimeouts& timeouts,
                      const std::uint8_t* data, std::uint32_t count);

 private:
  std::optional<Clock::time_point> Deadline_;
  std::function<bool()> Interrupted_;
  std::optional<TShortWrite> Short_;
};

// Why a write ended short: "--seconds ran out", "interrupted", ...
std::string WriteEndText(TWriteEnd end);

// The device with its writes made through limit.
std::unique_ptr<ISerialDevice> LimitWrites(std::unique_ptr<ISerialDevice> device,
                                           std::shared_ptr<TWriteLimit> limit);

// Ports whose devices write through limit.
class TLimitedSerialPorts : public ISerialPorts {
 public:
  TLimitedSerialPorts(std::unique_ptr<ISerialPorts> ports, std::shared_ptr<TWriteLimit> limit)
      : Ports_(std::move(ports)), Limit_(std::move(limit)) {}
  std::unique_ptr<ISerialDevice> Open(const std::string& portName) override {
    return LimitWrites(Ports_->Open(portName), Limit_);
  }
  std::string LastErrorText() const override { return Ports_->LastErrorText(); }

 private:
  std::unique_ptr<ISerialPorts> Ports_;
  std::shared_ptr<TWriteLimit> Limit_;
};

}  // namespace tavgps::tool
