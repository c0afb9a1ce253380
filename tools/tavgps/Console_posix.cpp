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
}  // namespace

void StopOnInterrupt(TSystemTimers& timers) {
  InterruptedTimers = &timers;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGINT, &action, nullptr);
  ::sigaction(SIGTERM, &action, nullptr);
  ::sigaction(SIGHUP, &action, nullptr);
}

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

}  // namespace tavgps::tool
