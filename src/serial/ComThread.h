#pragma once
// TComThread: the poll timer that owns the open device while a connection exists.
#include <memory>

#include "serial/SerialDevice.h"
#include "serial/Timer.h"

namespace tavgps {

class TTavGPSReceiverX;

class TComThread {
 public:
  explicit TComThread(TTavGPSReceiverX& receiver);
  ~TComThread();
  ISerialDevice* ComHandle() const { return ComHandle_.get(); }

 private:
  TTavGPSReceiverX& Receiver_;
  std::unique_ptr<ISerialDevice> ComHandle_;
  std::unique_ptr<ITimer> Timer_;
};

}  // namespace tavgps
