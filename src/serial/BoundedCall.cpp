#include "serial/BoundedCall.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace tavgps {
namespace {

// How soon a cancel is seen.
constexpr std::chrono::milliseconds CancelSlice(20);

std::atomic<int> Running{0};

struct TCallState {
  std::mutex Lock;
  std::condition_variable Finished;
  bool Done = false;
};

}  // namespace

TBoundedResult RunBounded(std::function<void()> work,
                          std::chrono::steady_clock::time_point deadline,
                          const std::atomic<bool>* cancel) {
  auto state = std::make_shared<TCallState>();
  // Held until the thread is detached, so that it cannot return before. With mingw's
  // winpthreads, a thread detached after its function returned spoils the next thread that is
  // detached: that one may never run, or a later thread call fails and ends the process
  // (docs/wine-notes.md).
  std::unique_lock<std::mutex> hold(state->Lock);
  ++Running;
  // The resolver cannot be interrupted: a thread that outlives the wait ends when it answers,
  // holding only the shared state.
  try {
    std::thread([state, work = std::move(work)] {
      work();
      {
        const std::lock_guard<std::mutex> done(state->Lock);
        state->Done = true;
        state->Finished.notify_all();
      }
      --Running;
    }).detach();
  } catch (...) {
    --Running;
    throw;
  }
  for (;;) {
    if (state->Done) return TBoundedResult::Done;
    if (cancel != nullptr && cancel->load()) return TBoundedResult::Cancelled;
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return TBoundedResult::TimedOut;
    state->Finished.wait_until(hold, std::min(deadline, now + CancelSlice));
  }
}

int BoundedCallsRunning() { return Running.load(); }

}  // namespace tavgps
