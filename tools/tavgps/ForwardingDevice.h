#pragma once
// A serial device that hands every call on to the device it wraps; the tools' wrappers derive
// from it and override only what they add, so a member added to the interface (the reader, the
// lost-device state) reaches the real device instead of a wrapper's silent default.
#include <memory>
#include <utility>

#include "serial/SerialDevice.h"

namespace tavgps::tool {

class TForwardingDevice : public ISerialDevice {
 public:
  explicit TForwardingDevice(std::unique_ptr<ISerialDevice> device) : Device_(std::move(device)) {}
  bool GetCommState(TDCB& dcb) override { return Device_->GetCommState(dcb); }
  bool SetCommState(const TDCB& dcb) override { return Device_->SetCommState(dcb); }
  bool SetupComm(std::uint32_t in, std::uint32_t out) override {
    return Device_->SetupComm(in, out);
  }
  bool SetCommTimeouts(const TCommTimeouts& t) override { return Device_->SetCommTimeouts(t); }
  std::optional<std::uint32_t> BytesWaiting() override { return Device_->BytesWaiting(); }
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    return Device_->Read(buffer, count);
  }
  std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) override {
    return Device_->Write(data, count);
  }
  void Purge() override { Device_->Purge(); }
  void Close() override { Device_->Close(); }
  std::string LastErrorText() const override { return Device_->LastErrorText(); }
  bool StartReader(std::size_t capacity) override { return Device_->StartReader(capacity); }
  std::uint64_t DroppedBytes() const override { return Device_->DroppedBytes(); }
  std::uint64_t DroppedBeforeLastRead() const override {
    return Device_->DroppedBeforeLastRead();
  }
  void SetArrivalNotice(std::function<void()> notice) override {
    Device_->SetArrivalNotice(std::move(notice));
  }
  bool WaitForInput(std::chrono::milliseconds timeout) override {
    return Device_->WaitForInput(timeout);
  }
  bool Lost() const override { return Device_->Lost(); }

 protected:
  ISerialDevice& Device() { return *Device_; }

 private:
  std::unique_ptr<ISerialDevice> Device_;
};

}  // namespace tavgps::tool
