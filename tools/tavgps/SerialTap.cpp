#include "tavgps/SerialTap.h"

namespace tavgps::tool {
namespace {

class TTappedDevice : public ISerialDevice {
 public:
  TTappedDevice(std::unique_ptr<ISerialDevice> device, TTappedSerialPorts::TListener listener)
      : Device_(std::move(device)), Listener_(std::move(listener)) {}
  bool GetCommState(TDCB& dcb) override { return Device_->GetCommState(dcb); }
  bool SetCommState(const TDCB& dcb) override { return Device_->SetCommState(dcb); }
  bool SetupComm(std::uint32_t in, std::uint32_t out) override {
    return Device_->SetupComm(in, out);
  }
  bool SetCommTimeouts(const TCommTimeouts& t) override { return Device_->SetCommTimeouts(t); }
  std::optional<std::uint32_t> BytesWaiting() override { return Device_->BytesWaiting(); }
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    const std::uint32_t read = Device_->Read(buffer, count);
    if (read > 0 && Listener_)
      Listener_(std::string_view(reinterpret_cast<const char*>(buffer), read));
    return read;
  }
  std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) override {
    return Device_->Write(data, count);
  }
  void Purge() override { Device_->Purge(); }
  void Close() override { Device_->Close(); }

 private:
  std::unique_ptr<ISerialDevice> Device_;
  TTappedSerialPorts::TListener Listener_;
};

}  // namespace

std::unique_ptr<ISerialDevice> TTappedSerialPorts::Open(const std::string& portName) {
  std::unique_ptr<ISerialDevice> device = Ports_->Open(portName);
  if (!device) return nullptr;
  return std::make_unique<TTappedDevice>(std::move(device), Listener_);
}

}  // namespace tavgps::tool
