// tavgps: command-line companion of the receiver component.
#include <cstring>
#include <iostream>
#include <string>

#include "tavgps/Command.h"
#include "tavgps/LiveCommands.h"
#include "tavgps/StdioMode.h"

namespace {

using tavgps::tool::TCommandFunction;

struct TCommand {
  const char* Name;
  const char* const* Usage;
  TCommandFunction Run;
};

// One row per subcommand.
const TCommand kCommands[] = {
    {"replay", &tavgps::tool::ReplayUsage, tavgps::tool::ReplayCommand},
    {"simulate", &tavgps::tool::SimulateUsage, tavgps::tool::SimulateCommand},
    {"monitor", &tavgps::tool::MonitorUsage, tavgps::tool::MonitorCommand},
};

void PrintUsage(std::ostream& out) {
  out << "usage:";
  const char* separator = " ";
  for (const TCommand& command : kCommands) {
    out << separator << "tavgps " << *command.Usage;
    separator = " | ";
  }
  out << "\n";
}

}  // namespace

int main(int argc, char** argv) {
  tavgps::tool::SetBinaryStdio();
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    PrintUsage(std::cout);
    return 0;
  }
  if (argc >= 2) {
    for (const TCommand& command : kCommands) {
      if (std::strcmp(argv[1], command.Name) != 0) continue;
      const tavgps::tool::TCommandArgs args(argv + 2, argv + argc);
      tavgps::tool::TToolStreams io{std::cin, std::cout, std::cerr};
      const int status = command.Run(args, io);
      std::cout.flush();
      return status;
    }
  }
  PrintUsage(std::cerr);
  return 2;
}
