#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

#include "tavgps/Console.h"

namespace tavgps::tool {
namespace {
// A signal handler reaches the loop only through a pointer it can read. Lock-free atomics, not
// volatile: the signal may arrive on another thread than the one that polls the flag.
std::atomic<TSystemTimers*> InterruptedTimers{nullptr};
std::atomic<int> Interrupted{0};
// Handlers running now; the stop waits for them, so none uses timers that are going away.
std::atomic<int> HandlersRunning{0};
static_assert(std::atomic<TSystemTimers*>::is_always_lock_free &&
                  std::atomic<int>::is_always_lock_free,
              "a signal handler may only touch lock-free atomics");
void OnInterrupt(int) {
  HandlersRunning.fetch_add(1);
  Interrupted.store(1);
  if (TSystemTimers* timers = InterruptedTimers.load()) timers->Stop();
  HandlersRunning.fetch_sub(1);
}

void Handle(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}
}  // namespace

TInterruptStop::TInterruptStop(TSystemTimers& timers) {
  Interrupted.store(0);
  InterruptedTimers.store(&timers);
  Handle(&OnInterrupt);
}

TInterruptStop::~TInterruptStop() {
  InterruptedTimers.store(nullptr);
  while (HandlersRunning.load() != 0) {
  }
  Handle(SIG_DFL);
}

bool TInterruptStop::Requested() const { return Interrupted.load() != 0; }

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

int StdoutColumns() {
  winsize size{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace tavgps::tool
