#pragma once
// The subcommands of the tavgps tool. Each file defines one: it declares its options on the
// tool's command line and returns what runs it once they are parsed.
#include <functional>
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace tavgps::tool {

struct TToolStreams {
  std::istream& In;
  std::ostream& Out;
  std::ostream& Err;
};

// Exit statuses: done, failed while running (a device, a file, no data), bad usage.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A usage error found only once the options are combined (a line the component refuses); the
// tool reports it as it reports a parse error.
class EUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct TSubcommand {
  CLI::App* App;
  std::function<int(TToolStreams&)> Run;
};

TSubcommand AddReplayCommand(CLI::App& tool);
TSubcommand AddSimulateCommand(CLI::App& tool);
TSubcommand AddMonitorCommand(CLI::App& tool);
TSubcommand AddRecordCommand(CLI::App& tool);
TSubcommand AddGpxCommand(CLI::App& tool);

// The whole tool: args without the program name; returns the exit status. Help and the version
// go to Out, errors to Err, each naming the subcommand.
int RunTool(const std::vector<std::string>& args, TToolStreams& io);

}  // namespace tavgps::tool
