/*
 * Builds the command line, parses it and runs the one subcommand that was chosen, turning each
 * outcome into an exit status. Two checks ahead of CLI11 give clearer messages for a wrong first
 * word. Usage errors can come from the parser or, later, from the command itself, and both end
 * with the same hint and status.
 */
#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>

#include "base/ReceiverError.h"
#include "tavgps/Command.h"

namespace tavgps::tool {
namespace {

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
  const std::vector<TSubcommand> commands = {
      AddReplayCommand(tool), AddGpxCommand(tool), AddSimulateCommand(tool),
      AddMonitorCommand(tool), AddRecordCommand(tool)};

  // CLI11 would call an unknown command an unexpected argument.
  if (!args.empty() && !args[0].empty() && args[0][0] != '-' &&
      std::none_of(commands.begin(), commands.end(),
                   [&](const TSubcommand& c) { return c.App->get_name() == args[0]; })) {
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
  // CLI11 takes a vector of arguments from its back, so the first one must come last.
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
