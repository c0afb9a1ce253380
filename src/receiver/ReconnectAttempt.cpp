/*
 * A worker thread opens the device and stores the outcome under a lock; the owner polls for it,
 * then joins the worker and collects it.
 */
#include "receiver/ReconnectAttempt.h"

namespace tavgps {

TReconnectAttempt::TReconnectAttempt(ISerialPorts& ports, std::string sourceName)
    : Worker_([this, &ports, name = std::move(sourceName)] {
        std::string error;
        std::unique_ptr<ISerialDevice> device;
        try {
          device = ports.OpenFromWorker(name, Cancel_, error);
        } catch (...) {
          // A throw counts as a failed connect: no device, and whatever error text was set before
          // it.
          device.reset();
        }
        const std::lock_guard<std::mutex> hold(Lock_);
        Device_ = std::move(device);
        Error_ = std::move(error);
        Finished_ = true;
      }) {}

// A device connected after the cancel is closed with the attempt.
TReconnectAttempt::~TReconnectAttempt() {
  Cancel_ = true;
  Worker_.Join();
}

bool TReconnectAttempt::Finished() const {
  const std::lock_guard<std::mutex> hold(Lock_);
  return Finished_;
}

std::unique_ptr<ISerialDevice> TReconnectAttempt::TakeDevice(std::string& error) {
  // After the join nothing else writes the results, so they are read without the lock; called
  // before Finished, this blocks.
  Worker_.Join();
  error = Error_;
  return std::move(Device_);
}

}  // namespace tavgps
