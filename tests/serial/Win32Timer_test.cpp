// Window timers under a real message loop; bounded waits, so that a fault cannot hang.
#include <gtest/gtest.h>
#include <windows.h>

#include "serial/Timer.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

// Thread body for the cross-thread test; the 50 ms sleep gives the test thread time to be inside
// RunFor when Stop arrives.
DWORD WINAPI StopLater(LPVOID timers) {
  ::Sleep(50);
  static_cast<TSystemTimers*>(timers)->Stop();
  return 0;
}

TEST(Win32Timers, FireWhileTheThreadPumpsAndStopEndsTheLoop) {
  TSystemTimers timers;
  std::unique_ptr<ITimer> timer = timers.CreateTimer();
  int calls = 0;
  timer->SetInterval(10);
  timer->SetHandler([&] {
    // Stopping on the third call pins the count: another tick handled after Stop would make it 4.
    if (++calls == 3) timers.Stop();
  });
  ASSERT_TRUE(timer->SetEnabled(true));
  EXPECT_TRUE(timers.RunFor(20s));
  EXPECT_EQ(calls, 3);
  timer->SetEnabled(false);
  // RunFor returns true when Stop ended it and false when the time ran out, so the earlier Stop
  // must not carry over into this run.
  EXPECT_FALSE(timers.RunFor(50ms));
  EXPECT_EQ(calls, 3);
}

TEST(Win32Timers, IntervalZeroNeverFires) {
  TSystemTimers timers;
  auto timer = timers.CreateTimer();
  int calls = 0;
  timer->SetInterval(0);
  timer->SetHandler([&] { ++calls; });
  ASSERT_TRUE(timer->SetEnabled(true));
  timers.RunFor(100ms);
  EXPECT_EQ(calls, 0);
}

TEST(Win32Timers, AHandlerMayDestroyItsTimerAndErrorsStayInside) {
  TSystemTimers timers;
  std::unique_ptr<ITimer> timer = timers.CreateTimer();
  auto keeper = timers.CreateTimer();  // the window class outlives the destroyed timer
  timer->SetInterval(10);
  timer->SetHandler([&] {
    // This destroys the timer whose handler is still running, and the exception after it must not
    // leave RunFor.
    timer.reset();
    timers.Stop();
    throw std::runtime_error("handler");
  });
  timer->SetEnabled(true);
  EXPECT_TRUE(timers.RunFor(20s));
  EXPECT_EQ(timer, nullptr);
  // Timers can still be made after the last one went.
  keeper.reset();
  auto later = timers.CreateTimer();
  bool fired = false;
  later->SetInterval(10);
  later->SetHandler([&] {
    fired = true;
    timers.Stop();
  });
  ASSERT_TRUE(later->SetEnabled(true));
  EXPECT_TRUE(timers.RunFor(20s));
  EXPECT_TRUE(fired);
}

TEST(Win32Timers, StopFromAnotherThreadWakesTheLoop) {
  TSystemTimers timers;
  HANDLE thread = ::CreateThread(nullptr, 0, &StopLater, &timers, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // EXPECT, not ASSERT: returning here would skip the wait below and destroy timers while the
  // other thread may still use it.
  EXPECT_TRUE(timers.RunFor(20s));
  ::WaitForSingleObject(thread, INFINITE);
  ::CloseHandle(thread);
}

}  // namespace
}  // namespace tavgps::test
