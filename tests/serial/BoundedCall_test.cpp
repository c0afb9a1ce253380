// A call waited for until a deadline or a cancel: a slow one is given up in time and left to
// finish alone, with what it touches kept alive by its own shared state.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "serial/BoundedCall.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A call that blocks until the test lets it go, then marks itself done.
struct TGate {
  std::mutex Lock;
  std::condition_variable Changed;
  bool Open = false;
  std::atomic<bool> Ran{false};
  void Pass() {
    std::unique_lock<std::mutex> hold(Lock);
    Changed.wait(hold, [this] { return Open; });
    Ran = true;
  }
  void Release() {
    const std::lock_guard<std::mutex> hold(Lock);
    Open = true;
    Changed.notify_all();
  }
  void WaitRan() {
    while (!Ran) std::this_thread::sleep_for(1ms);
  }
};

TEST(BoundedCall, AQuickCallIsDoneAndItsEffectSeen) {
  auto value = std::make_shared<int>(0);
  EXPECT_EQ(RunBounded([value] { *value = 42; }, Clock::now() + 5s, nullptr),
            TBoundedResult::Done);
  EXPECT_EQ(*value, 42);
}

// One after another, as a reconnecting source's lookups come: each is done. (Under Wine with
// mingw's threads, a thread left to finish alone after it had already returned once made the
// next one never run, or a later thread call end the process.)
TEST(BoundedCall, QuickCallsOneAfterAnotherAreEachDone) {
  for (int i = 0; i < 200; ++i) {
    auto value = std::make_shared<int>(0);
    ASSERT_EQ(RunBounded([value, i] { *value = i + 1; }, Clock::now() + 5s, nullptr),
              TBoundedResult::Done)
        << "call " << i;
    ASSERT_EQ(*value, i + 1) << "call " << i;
  }
}

// Timed out at the deadline, cancelled within a slice; the call finishes later on its own.
TEST(BoundedCall, ASlowCallIsGivenUpAtTheDeadlineOrTheCancel) {
  for (const bool cancelled : {false, true}) {
    auto gate = std::make_shared<TGate>();
    std::atomic<bool> cancel{false};
    // Taken first, and the cancel waits for it by the same clock: a sleep that begins before
    // the start, or wakes a little early, would cancel before the 100 ms the check expects.
    const auto start = Clock::now();
    std::thread canceller;
    if (cancelled)
      canceller = std::thread([&] {
        while (Clock::now() < start + 100ms) std::this_thread::sleep_until(start + 100ms);
        cancel = true;
      });
    const TBoundedResult result =
        RunBounded([gate] { gate->Pass(); }, start + (cancelled ? 5s : 150ms), &cancel);
    const auto waited = Clock::now() - start;
    if (canceller.joinable()) canceller.join();
    EXPECT_EQ(result, cancelled ? TBoundedResult::Cancelled : TBoundedResult::TimedOut);
    EXPECT_GE(waited, cancelled ? 100ms : 150ms);
    EXPECT_LT(waited, cancelled ? 400ms : 450ms);
    EXPECT_FALSE(gate->Ran);
    EXPECT_GE(BoundedCallsRunning(), 1);  // given up, not gone
    gate->Release();
    gate->WaitRan();
    const auto end = Clock::now() + 2s;
    while (BoundedCallsRunning() > 0 && Clock::now() < end) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(BoundedCallsRunning(), 0);
  }
}

}  // namespace
}  // namespace tavgps::test
