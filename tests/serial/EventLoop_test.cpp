/*
 * Checks when timers created by an event loop call their handlers, and what a handler may do to
 * its timer and to the loop. The EventLoop tests run on a manual clock, so call times are compared
 * to the exact millisecond and an hour costs nothing; the SystemTimers tests use the real clock
 * and check only counts and results. A timer is given an interval and a handler, then enabled, and
 * its handler runs only while the loop is being run. RunFor returns true when Stop ended it and
 * false when the time ran out.
 */
#include <gtest/gtest.h>

#include <thread>

#include "support/ManualClock.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

// Loop and Start are initialised from Clock, so Clock has to stay the first member.
struct TLoopRig {
  test::TManualClock Clock;
  TEventLoop Loop{Clock};
  TLoopTime Start = Clock.Now();
  long long Elapsed() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock.Now() - Start).count();
  }
};

TEST(EventLoop, FiresEveryIntervalWhileEnabled) {
  TLoopRig rig;
  auto timer = rig.Loop.CreateTimer();
  std::vector<long long> at;
  timer->SetInterval(250);
  timer->SetHandler([&] { at.push_back(rig.Elapsed()); });
  EXPECT_TRUE(timer->SetEnabled(true));
  EXPECT_FALSE(rig.Loop.RunFor(1000ms));
  // A call due exactly when the run ends is still made, hence the one at 1000.
  EXPECT_EQ(at, (std::vector<long long>{250, 500, 750, 1000}));
  timer->SetEnabled(false);
  rig.Loop.RunFor(1000ms);
  EXPECT_EQ(at.size(), 4u);
}

TEST(EventLoop, EnablingStartsAFullIntervalAfresh) {
  TLoopRig rig;
  auto timer = rig.Loop.CreateTimer();
  std::vector<long long> at;
  timer->SetInterval(100);
  timer->SetHandler([&] { at.push_back(rig.Elapsed()); });
  timer->SetEnabled(true);
  rig.Loop.RunFor(60ms);
  // Enabling an enabled timer is not a no-op: the call due at 100 moves to 60 + 100 = 160. The run
  // ends at 210, before the next one at 260.
  timer->SetEnabled(true);
  rig.Loop.RunFor(150ms);
  EXPECT_EQ(at, (std::vector<long long>{160}));
}

TEST(EventLoop, IntervalZeroNeverFires) {
  TLoopRig rig;
  auto timer = rig.Loop.CreateTimer();
  int calls = 0;
  // Zero means no calls at all, not a call at each turn of the loop.
  timer->SetInterval(0);
  timer->SetHandler([&] { ++calls; });
  timer->SetEnabled(true);
  rig.Loop.RunFor(std::chrono::hours(1));
  EXPECT_EQ(calls, 0);
}

TEST(EventLoop, AHandlerMayDestroyItsTimerAndStopTheLoop) {
  TLoopRig rig;
  std::unique_ptr<ITimer> timer = rig.Loop.CreateTimer();
  auto other = rig.Loop.CreateTimer();
  int otherCalls = 0;
  other->SetInterval(10);
  other->SetHandler([&] { ++otherCalls; });
  other->SetEnabled(true);
  timer->SetInterval(35);
  timer->SetHandler([&] {
    // This destroys the timer whose handler is running, and the next statement still uses the
    // handler's captures. The loop therefore has to keep the callable alive until it returns.
    timer.reset();
    rig.Loop.Stop();
  });
  timer->SetEnabled(true);
  EXPECT_TRUE(rig.Loop.RunFor(1000ms));
  EXPECT_EQ(timer, nullptr);
  EXPECT_EQ(rig.Elapsed(), 35);
  // Calls at 10, 20 and 30; the stop at 35 comes before the one at 40.
  EXPECT_EQ(otherCalls, 3);
}

TEST(EventLoop, AnErrorInAHandlerDoesNotLeaveTheLoop) {
  TLoopRig rig;
  auto timer = rig.Loop.CreateTimer();
  int calls = 0;
  timer->SetInterval(10);
  timer->SetHandler([&] {
    ++calls;
    throw std::runtime_error("handler");
  });
  timer->SetEnabled(true);
  EXPECT_NO_THROW(rig.Loop.RunFor(30ms));
  // The timer also stays enabled after a throw, so it is called at 10, 20 and 30.
  EXPECT_EQ(calls, 3);
}

// A trigger is one call at the loop's next turn, without waiting for the interval; several
// before that turn are one call, and a disabled or destroyed timer takes none.
TEST(EventLoop, TriggerFiresAtTheNextTurnOnceAndOnlyWhileEnabled) {
  TLoopRig rig;
  auto timer = rig.Loop.CreateTimer();
  auto gone = rig.Loop.CreateTimer();
  std::vector<long long> at;
  int goneCalls = 0;
  timer->SetInterval(1000);
  timer->SetHandler([&] { at.push_back(rig.Elapsed()); });
  gone->SetInterval(1000);
  gone->SetHandler([&] { ++goneCalls; });
  timer->SetEnabled(true);
  gone->SetEnabled(true);
  // Only 100 of the 1000 ms have passed, so a call recorded at 100 can come only from the trigger.
  // RunFor with zero time still takes one turn, which is enough to deliver it.
  rig.Clock.Advance(100ms);
  timer->Trigger();
  timer->Trigger();
  gone->Trigger();
  gone.reset();
  rig.Loop.RunFor(0ms);
  EXPECT_EQ(at, (std::vector<long long>{100}));
  timer->SetEnabled(false);
  timer->Trigger();
  rig.Loop.RunFor(0ms);
  EXPECT_EQ(at.size(), 1u);
  EXPECT_EQ(goneCalls, 0);
}

// From another thread, a trigger wakes a loop that would otherwise sleep for an hour.
TEST(SystemTimers, ATriggerFromAnotherThreadWakesTheLoop) {
  TSystemTimers timers;
  auto timer = timers.CreateTimer();
  int calls = 0;
  // The interval is far beyond the 20 second bound, so only the trigger can produce the call.
  timer->SetInterval(3600 * 1000);
  timer->SetHandler([&] {
    ++calls;
    timers.Stop();
  });
  timer->SetEnabled(true);
  // The thread may trigger before RunFor has started or while it sleeps; the trigger has to count
  // in both cases. The join comes before timer and timers are destroyed.
  std::thread other([&] { timer->Trigger(); });
  EXPECT_TRUE(timers.RunFor(std::chrono::seconds(20)));
  other.join();
  EXPECT_EQ(calls, 1);
}

// The real clock: the loop waits and Stop ends it; bounded so that a fault cannot hang.
TEST(SystemTimers, RunsUntilStoppedFromAHandler) {
  TSystemTimers timers;
  auto timer = timers.CreateTimer();
  int calls = 0;
  timer->SetInterval(5);
  timer->SetHandler([&] {
    if (++calls == 3) timers.Stop();
  });
  timer->SetEnabled(true);
  EXPECT_TRUE(timers.RunFor(std::chrono::seconds(20)));
  EXPECT_EQ(calls, 3);
  // The earlier Stop ended that run only; a new run starts unstopped and ends by its time.
  EXPECT_FALSE(timers.RunFor(0ms));
}

}  // namespace
}  // namespace tavgps::test
