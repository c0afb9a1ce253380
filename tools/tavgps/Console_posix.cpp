#include <signal.h>
#include <unistd.h>

#include "tavgps/Console.h"

namespace tavgps::tool {
namespace {
// A signal handler reaches the loop only through a pointer it can read.
TSystemTimers* InterruptedTimers = nullptr;
void OnInterrupt(int) {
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
  InterruptedTimers = &timers;
  Handle(&OnInterrupt);
}

TInterruptStop::~TInterruptStop() {
  Handle(SIG_DFL);
  InterruptedTimers = nullptr;
}

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace tavgps::tool
