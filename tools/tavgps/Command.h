#pragma once
// The subcommands of the tavgps tool. Each takes its own arguments (without the tool and
// subcommand names) and the three standard streams, and returns the exit status: 0 done,
// 2 bad usage or unreadable input, with one line on Err.
#include <iosfwd>
#include <string>
#include <vector>

namespace tavgps::tool {

struct TToolStreams {
  std::istream& In;
  std::ostream& Out;
  std::ostream& Err;
};

using TCommandArgs = std::vector<std::string>;
using TCommandFunction = int (*)(const TCommandArgs& args, TToolStreams& io);

// tavgps replay [--chunk N] [--no-checksum] [--quiet] FILE
int ReplayCommand(const TCommandArgs& args, TToolStreams& io);
extern const char* const ReplayUsage;

}  // namespace tavgps::tool
