#pragma once
// What the live subcommands ask of the console, one backend per platform.
#include "serial/Timer.h"

namespace tavgps::tool {

// While it lives, an interrupt (Ctrl-C) or a termination request stops the timers' loop instead
// of killing the process, so that the port is closed cleanly. Declare it after the timers' owner:
// its destruction restores the default handling before the timers go away.
class TInterruptStop {
 public:
  explicit TInterruptStop(TSystemTimers& timers);
  ~TInterruptStop();
  TInterruptStop(const TInterruptStop&) = delete;
  TInterruptStop& operator=(const TInterruptStop&) = delete;
  // True once an interrupt or a termination request came while it lives.
  bool Requested() const;
};
// True when standard output is a terminal that a line can be redrawn on.
bool StdoutIsTerminal();
// The width of that terminal in columns now; 0 when it is none or does not say.
int StdoutColumns();

}  // namespace tavgps::tool
