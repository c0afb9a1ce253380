/*
 * Drives a backend's connects one at a time until one succeeds, under a single deadline shared by
 * all addresses. A pending connect is polled in slices of at most 20 ms, with the cancel flag read
 * before each slice, and a connect still pending at the deadline counts as failed.
 */
#include "serial/SocketConnect.h"

#include <algorithm>

namespace tavgps {
namespace {

// How soon a cancel is seen while a connect is under way.
constexpr int CancelSliceMs = 20;

}  // namespace

std::unique_ptr<ISocket> ConnectFirst(IConnectAttempts& attempts,
                                      std::chrono::steady_clock::time_point deadline,
                                      const std::atomic<bool>* cancel, std::string& error) {
  TConnectStep step = TConnectStep::Failed;
  while (attempts.Start(step, error)) {
    while (step == TConnectStep::Pending) {
      if (cancel != nullptr && cancel->load()) {
        error = CancelledText;
        return nullptr;
      }
      step = attempts.Wait(std::min(MillisecondsLeft(deadline), CancelSliceMs), error);
      if (step == TConnectStep::Pending && MillisecondsLeft(deadline) == 0)
        step = TConnectStep::Failed;
    }
    if (step == TConnectStep::Connected) {
      error.clear();
      return attempts.Take();
    }
  }
  return nullptr;
}

int MillisecondsLeft(std::chrono::steady_clock::time_point deadline) {
  // Rounding up keeps a remainder such as 0.3 ms at 1, so that 0 is returned just when the time is
  // really up.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
  return left <= 0 ? 0 : left > 60000 ? 60000 : static_cast<int>(left);
}

}  // namespace tavgps
