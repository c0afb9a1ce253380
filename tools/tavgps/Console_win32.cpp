/*
 * Turns console events such as Ctrl-C into a stop of the timers' loop. The constructor points the
 * globals at its timers, and the handler sets the flag and stops them; as the globals are shared,
 * one TInterruptStop may live at a time.
 */
#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "tavgps/Console.h"

namespace tavgps::tool {
namespace {
// The console's handler runs on a thread of its own; Stop is safe from there.
TSystemTimers* InterruptedTimers = nullptr;
std::atomic<bool> Interrupted{false};
BOOL WINAPI OnConsoleEvent(DWORD) {
  // FALSE passes the event on, in the end to the default handler, which ends the process.
  if (InterruptedTimers == nullptr) return FALSE;
  Interrupted = true;
  InterruptedTimers->Stop();
  return TRUE;
}
}  // namespace

TInterruptStop::TInterruptStop(TSystemTimers& timers) {
  Interrupted = false;
  InterruptedTimers = &timers;
  ::SetConsoleCtrlHandler(&OnConsoleEvent, TRUE);
}

TInterruptStop::~TInterruptStop() {
  ::SetConsoleCtrlHandler(&OnConsoleEvent, FALSE);
  InterruptedTimers = nullptr;
}

bool TInterruptStop::Requested() const { return Interrupted; }

bool StdoutIsTerminal() { return ::_isatty(::_fileno(stdout)) != 0; }

int StdoutColumns() {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_OUTPUT_HANDLE), &info)) return 0;
  // Both edges are inclusive: 0 to 79 gives 80.
  return info.srWindow.Right - info.srWindow.Left + 1;
}

}  // namespace tavgps::tool
