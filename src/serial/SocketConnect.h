#pragma once
// The connect loop of both socket backends: each address in turn, its non-blocking connect
// waited for in slices so that a cancel is seen soon, until one answers or the time is up. The
// backend does the system calls behind IConnectAttempts.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "serial/Socket.h"

namespace tavgps {

enum class TConnectStep { Connected, Pending, Failed };

// One backend's connects to the addresses of a lookup, one after another.
class IConnectAttempts {
 public:
  virtual ~IConnectAttempts() = default;
  // Starts a non-blocking connect to the next address (Failed: `error` says why); false when
  // none is left.
  virtual bool Start(TConnectStep& step, std::string& error) = 0;
  // Waits up to `milliseconds` for the started connect; Pending, with the backend's "timed out"
  // in `error`, when it has not answered yet.
  virtual TConnectStep Wait(int milliseconds, std::string& error) = 0;
  // The connected socket, ready for use.
  virtual std::unique_ptr<ISocket> Take() = 0;
};

// The first address that connects before the deadline, or empty with `error` from the last
// attempt (left as it is when there was none), or CancelledText once `cancel` turns true.
std::unique_ptr<ISocket> ConnectFirst(IConnectAttempts& attempts,
                                      std::chrono::steady_clock::time_point deadline,
                                      const std::atomic<bool>* cancel, std::string& error);

// The time to the deadline in whole milliseconds, rounded up: 0 once it has passed, at most a
// minute (a system wait's time-out).
int MillisecondsLeft(std::chrono::steady_clock::time_point deadline);

}  // namespace tavgps
