#pragma once
// Serial ports whose devices hand a copy of every byte read to a listener, so that a tool sees
// what the component receives without a second reader on the line.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "serial/SerialDevice.h"

namespace tavgps::tool {

class TTappedSerialPorts : public ISerialPorts {
 public:
  // afterGap: the device dropped bytes just before these, so a line begun before them does
  // not go on in them.
  using TListener = std::function<void(std::string_view bytes, bool afterGap)>;
  TTappedSerialPorts(std::unique_ptr<ISerialPorts> ports, TListener listener)
      : Ports_(std::move(ports)), Listener_(std::move(listener)) {}
  std::unique_ptr<ISerialDevice> Open(const std::string& portName) override;
  std::string LastErrorText() const override { return Ports_->LastErrorText(); }

 private:
  std::unique_ptr<ISerialPorts> Ports_;
  TListener Listener_;
};

}  // namespace tavgps::tool
