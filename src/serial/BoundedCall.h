#pragma once
// A call that may block for long (a name lookup) waited for no longer than a deadline, and given
// up at once when cancelled.
#include <atomic>
#include <chrono>
#include <functional>

namespace tavgps {

enum class TBoundedResult { Done, TimedOut, Cancelled };

// Runs `work` on a thread of its own and waits until it returns, the deadline passes or `cancel`
// (when given) turns true. A wait that ends first leaves the thread to finish alone: `work` must
// own everything it touches (a shared state), nothing of the caller's stack.
TBoundedResult RunBounded(std::function<void()> work,
                          std::chrono::steady_clock::time_point deadline,
                          const std::atomic<bool>* cancel);

// The calls whose thread is still running, given up or not: a module must not be unloaded
// under them.
int BoundedCallsRunning();

}  // namespace tavgps
