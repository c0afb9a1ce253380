/*
 * Gives the event loop its clock and its sleep, and forwards TSystemTimers to that loop. The sleep
 * is a poll on a pipe, which a byte from Wake ends before the deadline.
 */
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "base/PosixHandles.h"
#include "serial/EventLoop.h"

namespace tavgps {
namespace {

// The steady clock; a self-pipe lets Stop wake the wait, even from a signal handler.
class TPollClock : public ILoopClock {
 public:
  TPollClock() {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
      Read_ = TUniqueFd(fds[0]);
      Write_ = TUniqueFd(fds[1]);
    }
  }
  TLoopTime Now() override { return std::chrono::steady_clock::now(); }
  void WaitUntil(std::optional<TLoopTime> deadline) override {
    int timeout = -1;
    if (deadline) {
      // Rounded up so that the wait does not end just short of the deadline: 1.2 ms left waits 2.
      // Beyond 60000 ms it returns early, so a return does not prove the deadline reached.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Now()).count();
      timeout = left < 0 ? 0 : left > 60000 ? 60000 : static_cast<int>(left);
    }
    pollfd pfd{Read_.Get(), POLLIN, 0};
    if (::poll(&pfd, Read_ ? 1 : 0, timeout) > 0) {
      char drain[64];
      // Emptied, so that wakes already made do not end the next wait too.
      while (::read(Read_.Get(), drain, sizeof drain) > 0) {
      }
    }
  }
  void Wake() override {
    const int saved = errno;
    if (Write_) {
      // A full pipe refuses the byte, but is readable already and wakes poll anyway.
      const ssize_t written = ::write(Write_.Get(), "w", 1);
      static_cast<void>(written);
    }
    errno = saved;
  }

 private:
  TUniqueFd Read_;
  TUniqueFd Write_;
};

}  // namespace

struct TSystemTimers::TImpl {
  // Declared before Loop, which is built from it and destroyed first.
  TPollClock Clock;
  TEventLoop Loop{Clock};
};

TSystemTimers::TSystemTimers() : Impl_(std::make_unique<TImpl>()) {}
TSystemTimers::~TSystemTimers() = default;
std::unique_ptr<ITimer> TSystemTimers::CreateTimer() { return Impl_->Loop.CreateTimer(); }
void TSystemTimers::Run() { Impl_->Loop.Run(); }
bool TSystemTimers::RunFor(std::chrono::milliseconds duration) {
  return Impl_->Loop.RunFor(duration);
}
void TSystemTimers::Stop() { Impl_->Loop.Stop(); }

std::unique_ptr<ITimerFactory> MakeSystemTimerFactory() {
  return std::make_unique<TSystemTimers>();
}

}  // namespace tavgps
