/*
 * Writes to a wrapped device are cut into short slices so that a deadline, an interrupt or the
 * device's own time-outs can end them. The wrapper remembers the time-outs its user set and passes
 * them with each write to the shared TWriteLimit. That loops until all bytes are out or a reason
 * to stop appears, then puts the user's time-outs back and keeps the reason for TakeShortWrite.
 */
#include "tavgps/WriteLimit.h"

#include <algorithm>

#include "tavgps/ForwardingDevice.h"

namespace tavgps::tool {
namespace {

// How long an interrupt may wait for a blocked write to notice it.
constexpr auto kSlice = std::chrono::milliseconds(50);

class TLimitedDevice : public TForwardingDevice {
 public:
  TLimitedDevice(std::unique_ptr<ISerialDevice> device, std::shared_ptr<TWriteLimit> limit)
      : TForwardingDevice(std::move(device)), Limit_(std::move(limit)) {}
  bool SetCommTimeouts(const TCommTimeouts& t) override {
    Timeouts_ = t;
    return TForwardingDevice::SetCommTimeouts(t);
  }
  std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) override {
    // The slices set time-outs on the inner device, not through this override, so Timeouts_ keeps
    // the user's values.
    return Limit_->Write(Device(), Timeouts_, data, count);
  }

 private:
  std::shared_ptr<TWriteLimit> Limit_;
  TCommTimeouts Timeouts_;
};

}  // namespace

std::uint32_t TWriteLimit::Write(ISerialDevice& device, const TCommTimeouts& timeouts,
                                 const std::uint8_t* data, std::uint32_t count) {
  using std::chrono::milliseconds;
  const Clock::time_point start = Clock::now();
  // The device's own bound, as its time-outs make it: a multiplier per byte plus a constant.
  std::optional<Clock::time_point> bound;
  // Both zero means no bound. Otherwise multiplier 2, constant 100 and 50 bytes give 200 ms; the
  // 64-bit product cannot wrap.
  if (timeouts.WriteTotalTimeoutMultiplier != 0 || timeouts.WriteTotalTimeoutConstant != 0)
    bound = start + milliseconds(static_cast<std::uint64_t>(timeouts.WriteTotalTimeoutMultiplier) *
                                     count +
                                 timeouts.WriteTotalTimeoutConstant);
  std::uint32_t written = 0;
  std::optional<TWriteEnd> end;
  while (written < count) {
    const Clock::time_point now = Clock::now();
    // Interrupt is tested first, so it is the reason reported when several apply.
    if (Interrupted_ && Interrupted_()) end = TWriteEnd::Interrupt;
    else if (Deadline_ && now >= *Deadline_) end = TWriteEnd::Deadline;
    else if (bound && now >= *bound) end = TWriteEnd::DeviceTimeout;
    if (end) break;
    Clock::time_point sliceEnd = now + kSlice;
    if (Deadline_) sliceEnd = std::min(sliceEnd, *Deadline_);
    if (bound) sliceEnd = std::min(sliceEnd, *bound);
    // Rounded up and at least 1, since a zero constant would mean no time-out: 0.3 ms left becomes
    // 1.
    const auto slice = std::max<long long>(
        1, std::chrono::ceil<milliseconds>(sliceEnd - now).count());
    TCommTimeouts sliced = timeouts;
    sliced.WriteTotalTimeoutMultiplier = 0;
    sliced.WriteTotalTimeoutConstant = static_cast<std::uint32_t>(slice);
    device.SetCommTimeouts(sliced);
    const std::uint32_t n = device.Write(data + written, count - written);
    written += std::min(n, count - written);
    // Nothing taken well before the slice's time-out: the device failed, waiting will not help.
    if (n == 0 && Clock::now() - now < milliseconds(slice) / 2) {
      // In a 50 ms slice, zero bytes back within 25 ms ends the write; later than that, the loop
      // tries again.
      end = TWriteEnd::DeviceFailure;
      break;
    }
  }
  device.SetCommTimeouts(timeouts);
  // A completed write leaves an earlier short one in place until it is taken.
  if (end) Short_ = TShortWrite{*end, written, count};
  return written;
}

std::string WriteEndText(TWriteEnd end) {
  switch (end) {
    case TWriteEnd::Deadline: return "--seconds ran out";
    case TWriteEnd::Interrupt: return "interrupted";
    case TWriteEnd::DeviceTimeout:
      return "the other side took nothing more within the write time-out";
    case TWriteEnd::DeviceFailure: return "the device failed";
  }
  return {};
}

std::unique_ptr<ISerialDevice> LimitWrites(std::unique_ptr<ISerialDevice> device,
                                           std::shared_ptr<TWriteLimit> limit) {
  if (!device) return nullptr;
  return std::make_unique<TLimitedDevice>(std::move(device), std::move(limit));
}

}  // namespace tavgps::tool
