#pragma once
// TComThread: the poll timer that owns the open device while a connection exists. Despite the
// name it is no thread: a timer on the thread that called Open.
#include <memory>

#include "serial/SerialDevice.h"
#include "serial/Timer.h"

namespace tavgps {

class TTavGPSReceiverX;

class TComThread {
 public:
  explicit TComThread(TTavGPSReceiverX& receiver);
  // Releases first if that has not happened yet.
  ~TComThread();
  TComThread(const TComThread&) = delete;
  TComThread& operator=(const TComThread&) = delete;

  // Opens and configures the device, arms the timer and raises OnConnect. A device that cannot
  // be opened leaves it unconnected; an error of the configuration, the timer or OnConnect
  // releases it and passes on.
  void Create();
  // Disables the timer, raises OnDisconnect, purges and closes the device and clears the
  // component's port, all once; never raises. The object itself may outlive this.
  void Release();
  // One poll: the bytes waiting are read, decoded and announced with OnReceive.
  void PollPort();

  ISerialDevice* ComHandle() const { return ComHandle_.get(); }
  // The device the component writes to and reconfigures: its poll timer's, and during an
  // OnDisconnect still that of the timer being released, which is purged only afterwards.
  static ISerialDevice* DeviceInUse(const TTavGPSReceiverX& receiver);
  bool Connected() const { return Connected_ && !Released_; }
  bool Released() const { return Released_; }
  bool Polling() const { return Polling_; }

 private:
  void OnTimer();

  TTavGPSReceiverX& Receiver_;
  std::unique_ptr<ITimer> Timer_;
  std::unique_ptr<ISerialDevice> ComHandle_;
  bool Connected_ = false;
  bool Released_ = false;
  bool Polling_ = false;
  bool Disconnecting_ = false;
};

}  // namespace tavgps
