#include <signal.h>
#include <unistd.h>

#include <csignal>

#include "tavgps/Console.h"

namespace tavgps::tool {
namespace {
// A signal handler reaches the loop only through a pointer it can read.
TSystemTimers* InterruptedTimers = nullptr;
volatile std::sig_atomic_t Interrupted = 0;
void OnInterrupt(int) {
  Interrupted = 1;
  if (InterruptedTimers != nullptr) InterruptedTimers->Stop();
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
  Interrupted = 0;
  InterruptedTimers = &timers;
  Handle(&OnInterrupt);
}

TInterruptStop::~TInterruptStop() {
  Handle(SIG_DFL);
  InterruptedTimers = nullptr;
}

bool TInterruptStop::Requested() const { return Interrupted != 0; }

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace tavgps::tool
