#pragma once
// The live subcommands: a simulated receiver on a serial device, and a monitor that runs the
// component on a port.
#include "tavgps/Command.h"

namespace tavgps::tool {

// tavgps simulate DEVICE [--rate HZ] [--loop] [--seconds N] [FILE]
int SimulateCommand(const TCommandArgs& args, TToolStreams& io);
extern const char* const SimulateUsage;

// tavgps monitor PORT [--device PATH] [--delay MS] [--seconds N]
//                [--upload-waypoint NAME,LAT,LON] [--upload-route TEXT]
int MonitorCommand(const TCommandArgs& args, TToolStreams& io);
extern const char* const MonitorUsage;

}  // namespace tavgps::tool
