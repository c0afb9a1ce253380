#pragma once
// What the live subcommands ask of the console, one backend per platform.
#include "serial/Timer.h"

namespace tavgps::tool {

// From now on an interrupt (Ctrl-C) or a termination request stops the timers' loop instead of
// killing the process, so that the port is closed cleanly.
void StopOnInterrupt(TSystemTimers& timers);
// True when standard output is a terminal that a line can be redrawn on.
bool StdoutIsTerminal();

}  // namespace tavgps::tool
