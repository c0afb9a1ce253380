#include <CLI/CLI.hpp>
#include <algorithm>
#include <iterator>
#include <ostream>

#include "base/ReceiverError.h"
#include "tavgps/Command.h"

namespace tavgps::tool {
namespace {

// The commands in the order the help lists them.
struct TCommandEntry {
  const char* Name;
  TSubcommand (*Add)(CLI::App& tool);
};
constexpr TCommandEntry kCommands[] = {{"replay", AddReplayCommand},
                                       {"gpx", AddGpxCommand},
                                       {"simulate", AddSimulateCommand},
                                       {"monitor", AddMonitorCommand},
                                       {"record", AddRecordCommand}};

bool IsCommandName(const std::string& arg) {
  return std::any_of(std::begin(kCommands), std::end(kCommands),
                     [&](const TCommandEntry& c) { return arg == c.Name; });
}

// The commands the parse needs. A command line that starts with a command and names no other
// anywhere is parsed with that one alone: it parses and reports the same, and setting up every
// command's options cost more than a short replay does. Any other gets all of them (the help
// lists them, an error may name them).
std::vector<TSubcommand> AddCommands(CLI::App& tool, const std::vector<std::string>& args) {
  std::vector<TSubcommand> commands;
  const bool one = !args.empty() && IsCommandName(args[0]) &&
                   std::none_of(args.begin() + 1, args.end(), IsCommandName);
  for (const TCommandEntry& command : kCommands) {
    if (!one || args[0] == command.Name) commands.push_back(command.Add(tool));
  }
  return commands;
}

// Names the subcommand that parsing had reached, so the hint points at its own --help; before that
// it is plain "tavgps".
std::string NameOf(const CLI::App& tool, const std::vector<TSubcommand>& commands) {
  for (const TSubcommand& command : commands)
    if (command.App->parsed()) return "tavgps " + command.App->get_name();
  return tool.get_name();
}

}  // namespace

int RunTool(const std::vector<std::string>& args, TToolStreams& io) {
  CLI::App tool("Command-line companion of the TavGPSReceiver component: replays, simulates, "
                "monitors and records NMEA 0183 receivers.",
                "tavgps");
  tool.set_version_flag("--version", "tavgps " TAVGPS_VERSION);
  // CLI11 reads "/x" as an option on Windows by default; here it is a path (and subcommands
  // inherit the setting).
  tool.allow_windows_style_options(false);
  tool.require_subcommand(1);
  tool.footer("Run 'tavgps COMMAND --help' for the options of a command, with examples.");
  const std::vector<TSubcommand> commands = AddCommands(tool, args);

  // CLI11 would call an unknown command an unexpected argument.
  if (!args.empty() && !args[0].empty() && args[0][0] != '-' && !IsCommandName(args[0])) {
    io.Err << "tavgps: unknown command \"" << args[0] << "\"\n"
           << "Run 'tavgps --help' for the commands.\n";
    return kExitUsage;
  }
  // CLI11 would ask for a subcommand before it names an unknown option.
  if (!args.empty() && args[0].size() > 1 && args[0][0] == '-' && args[0] != "--help" &&
      args[0] != "-h" && args[0] != "--help-all" && args[0] != "--version") {
    io.Err << "tavgps: unknown option \"" << args[0] << "\"\n"
           << "Run 'tavgps --help' for the commands.\n";
    return kExitUsage;
  }
  std::vector<std::string> reversed(args.rbegin(), args.rend());
  try {
    tool.parse(reversed);
  } catch (const CLI::CallForHelp&) {
    io.Out << tool.help();
    return kExitOk;
  } catch (const CLI::CallForAllHelp&) {
    io.Out << tool.help("", CLI::AppFormatMode::All);
    return kExitOk;
  } catch (const CLI::CallForVersion& e) {
    io.Out << e.what() << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    const std::string name = NameOf(tool, commands);
    io.Err << name << ": " << e.what() << "\n"
           << "Run '" << name << " --help' for the options.\n";
    return kExitUsage;
  }
  for (const TSubcommand& command : commands) {
    if (!command.App->parsed()) continue;
    try {
      return command.Run(io);
    } catch (const EUsageError& e) {
      const std::string name = "tavgps " + command.App->get_name();
      io.Err << name << ": " << e.what() << "\n"
             << "Run '" << name << " --help' for the options.\n";
      return kExitUsage;
    }
  }
  return kExitUsage;
}

}  // namespace tavgps::tool
