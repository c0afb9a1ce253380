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
  ++Running;
  // The resolver cannot be interrupted: a thread that outlives the wait ends when it answers,
  // holding only the shared state.
  std::thread([state, work = std::move(work)] {
    work();
    {
      const std::lock_guard<std::mutex> hold(state->Lock);
      state->Done = true;
      state->Finished.notify_all();
    }
    --Running;
  }).detach();
  std::unique_lock<std::mutex> hold(state->Lock);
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
