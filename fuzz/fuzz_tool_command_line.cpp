// The tavgps command line from any words: every subcommand's options are declared as the tool
// declares them and the words parsed as the tool parses them, and nothing but a CLI11 parse
// result comes out. Nothing is run: no port, file or time is touched. The words are the
// input's NUL-separated pieces; the first byte picks a subcommand to lead with, or none.
#include <CLI/CLI.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "tavgps/Command.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps::tool;
  if (size < 1 || size > 4096) return 0;
  static const char* const Leads[] = {"replay", "gpx", "simulate", "monitor", "record"};
  std::vector<std::string> words;
  if (data[0] < 5) words.emplace_back(Leads[data[0]]);
  const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (std::size_t pos = 0; pos <= rest.size();) {
    const std::size_t end = std::min(rest.find('\0', pos), rest.size());
    words.emplace_back(rest.substr(pos, end - pos));
    pos = end + 1;
  }
  CLI::App tool("fuzz", "tavgps");
  tool.set_version_flag("--version", "tavgps");
  tool.allow_windows_style_options(false);
  tool.require_subcommand(1);
  const std::vector<TSubcommand> commands = {AddReplayCommand(tool), AddGpxCommand(tool),
                                             AddSimulateCommand(tool), AddMonitorCommand(tool),
                                             AddRecordCommand(tool)};
  std::vector<std::string> reversed(words.rbegin(), words.rend());
  try {
    tool.parse(reversed);
  } catch (const CLI::Error&) {
    // Help, the version and every parse error end here, as in the tool.
  }
  // The help of each command is built as the tool prints it.
  for (const TSubcommand& command : commands)
    if (command.App->parsed()) static_cast<void>(command.App->help());
  return 0;
}
