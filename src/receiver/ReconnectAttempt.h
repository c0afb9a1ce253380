#pragma once
// One attempt to connect a lost source again, made on a worker so that the owner's thread (a
// host's UI thread) never waits for a connect or a name lookup. The owner polls Finished and
// takes the device; dropping the attempt cancels it and returns within a few tens of ms.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "base/JoiningThread.h"
#include "serial/SerialDevice.h"

namespace tavgps {

class TReconnectAttempt {
 public:
  // `ports` must outlive the attempt.
  TReconnectAttempt(ISerialPorts& ports, std::string sourceName);
  ~TReconnectAttempt();
  TReconnectAttempt(const TReconnectAttempt&) = delete;
  TReconnectAttempt& operator=(const TReconnectAttempt&) = delete;

  bool Finished() const;
  // Once finished: the connected device, or empty with the reason in `error`.
  std::unique_ptr<ISerialDevice> TakeDevice(std::string& error);

 private:
  std::atomic<bool> Cancel_{false};
  mutable std::mutex Lock_;
  bool Finished_ = false;
  std::unique_ptr<ISerialDevice> Device_;
  std::string Error_;
  TJoiningThread Worker_;  // last: it uses everything above
};

}  // namespace tavgps
