#pragma once
// TComThread: the poll timer that owns the open device while a connection exists. Despite the
// name it is no thread: a timer on the thread that called Open.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "base/Types.h"
#include "receiver/Services.h"
#include "serial/SerialDevice.h"
#include "serial/Timer.h"

namespace tavgps {

class TComThread;

// Which poll timer the connected port belongs to. A timer clears only a claim it holds, so one
// that a handler opened meanwhile keeps its port.
struct TPortClaim {
  TCommPort ConnectedPort = spNone;
  TComThread* Owner = nullptr;
};

// What a poll timer needs of the component that owns it.
class IComThreadOwner {
 public:
  virtual TReceiverServices& PollServices() = 0;
  virtual const std::string& PollPortName() const = 0;
  // What is opened: the network source when there is one, else the port name.
  virtual const std::string& PollSourceName() const = 0;
  virtual std::int32_t PollDelay() const = 0;
  // The size of the buffer a device's reader fills between two polls.
  virtual std::size_t PollBufferBytes() const = 0;
  // Whether arriving bytes trigger a poll at once rather than at the next tick.
  virtual bool PollPromptDelivery() const = 0;
  // Applies the line settings; raises what ConfigureLine raises.
  virtual void ConfigurePolledLine(ISerialDevice& device) = 0;
  virtual TPortClaim& PortClaim() = 0;
  // Expires when the owner is destroyed: a host may let it go from inside an event.
  virtual std::weak_ptr<const void> PollLifetime() const = 0;
  // Each raises the component's event; a handler's error passes on.
  virtual void RaiseConnect(TCommPort port) = 0;
  virtual void RaiseDisconnect(TCommPort port) = 0;
  // The calls of a poll: each false when a handler destroyed the owner, and with it every
  // poll timer it had, so that the poll touches nothing more. A handler's error passes on
  // only while the owner lives.
  virtual bool RaiseReceive() = 0;
  // A chunk read from the device: kept as the raw data and decoded.
  virtual bool ChunkReceived(const std::string& chunk) = 0;
  // The device's reader dropped this many more bytes that nobody collected in time.
  virtual void BytesDropped(std::uint64_t count) = 0;
  // Bytes were lost just before the next chunk: the stream is not continuous there.
  virtual void InputGap() = 0;
  // The device is gone (unplugged, hung up) and everything it delivered has been handled: the
  // owner releases the connection, as Close does.
  virtual bool ConnectionLost(const std::string& reason) = 0;
  // The timer's own poll has returned after it was released: the owner may free it now.
  virtual void PollReturnedReleased(TComThread* timer) = 0;
  // A device the owner opened already (an attempt to reconnect made elsewhere), else empty:
  // the timer opens its source itself then.
  virtual std::unique_ptr<ISerialDevice> PollOpenedDevice() { return nullptr; }

 protected:
  ~IComThreadOwner() = default;
};

class TComThread {
 public:
  explicit TComThread(IComThreadOwner& owner);
  // Releases first if that has not happened yet.
  ~TComThread();
  TComThread(const TComThread&) = delete;
  TComThread& operator=(const TComThread&) = delete;

  // Opens and configures the device, arms the timer and raises OnConnect. A device that cannot
  // be opened leaves it unconnected; an error of the configuration, the timer or OnConnect
  // releases it and passes on.
  void Create();
  // Disables the timer, raises OnDisconnect, purges and closes the device and clears the
  // component's port, all once; never raises. The object itself may outlive this. False when
  // the owner was destroyed by an OnDisconnect handler: the device is closed all the same, and
  // neither the owner nor its caller may touch the owner afterwards.
  bool Release();
  // Purges and closes the device and gives up the port now, ahead of the rest of Release: an
  // Open from OnDisconnect needs the port at once.
  void ReleaseDevice();
  // One poll: the bytes waiting are read, decoded and announced with OnReceive; a device
  // found lost is then released. False when a handler destroyed the owner: this object went
  // with it, and the caller touches neither.
  bool PollPort();
  // Arriving bytes trigger a poll at once (on) or wait for the next tick (off).
  void SetPromptDelivery(bool prompt);
  // True when the device's reader drains the line between polls.
  bool Streaming() const { return Streaming_; }
  // While suspended the timer stays disabled, so that a caller polling by itself is the only
  // poll; resuming arms it afresh.
  void Suspend(bool suspended);

  ISerialDevice* ComHandle() const { return ComHandle_.get(); }
  bool Connected() const { return Connected_ && !Released_; }
  bool Released() const { return Released_; }
  bool Polling() const { return Polling_; }
  // True while OnDisconnect runs: the device is still open and purged only afterwards.
  bool Disconnecting() const { return Disconnecting_; }

 private:
  void OnTimer();
  void CloseDevice();

  IComThreadOwner& Owner_;
  std::unique_ptr<ITimer> Timer_;
  std::unique_ptr<ISerialDevice> ComHandle_;
  bool Connected_ = false;
  bool Released_ = false;
  bool Polling_ = false;
  bool Disconnecting_ = false;
  bool Suspended_ = false;
  bool Streaming_ = false;
  std::uint64_t DroppedSeen_ = 0;  // of the device's drop count, what the owner was told
  std::uint64_t GapSeen_ = 0;      // the drop count before the last chunk read
};

}  // namespace tavgps
