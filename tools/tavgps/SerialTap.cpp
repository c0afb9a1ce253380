#include "tavgps/SerialTap.h"

#include "tavgps/ForwardingDevice.h"

namespace tavgps::tool {
namespace {

class TTappedDevice : public TForwardingDevice {
 public:
  TTappedDevice(std::unique_ptr<ISerialDevice> device, TTappedSerialPorts::TListener listener)
      : TForwardingDevice(std::move(device)), Listener_(std::move(listener)) {}
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    const std::uint32_t read = Device().Read(buffer, count);
    if (read > 0 && Listener_) {
      const std::uint64_t dropped = Device().DroppedBeforeLastRead();
      const bool gap = dropped > GapSeen_;
      GapSeen_ = dropped;
      Listener_(std::string_view(reinterpret_cast<const char*>(buffer), read), gap);
    }
    return read;
  }

 private:
  TTappedSerialPorts::TListener Listener_;
  std::uint64_t GapSeen_ = 0;
};

}  // namespace

std::unique_ptr<ISerialDevice> TTappedSerialPorts::Open(const std::string& portName) {
  std::unique_ptr<ISerialDevice> device = Ports_->Open(portName);
  // A failed open stays null, so the caller sees it unwrapped.
  if (!device) return nullptr;
  return std::make_unique<TTappedDevice>(std::move(device), Listener_);
}

}  // namespace tavgps::tool
