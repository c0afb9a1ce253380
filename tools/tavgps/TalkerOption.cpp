/*
 * Carries --talkers from the command line to the component, which alone decides whether a list is
 * valid. Parsing only stores the text; a refusal shows when it is applied.
 */
#include "tavgps/TalkerOption.h"

#include <CLI/CLI.hpp>

#include "base/ReceiverError.h"
#include "tavgps/Command.h"

namespace tavgps::tool {

void AddTalkerOption(CLI::App& app, std::string& talkers) {
  app.add_option("--talkers", talkers,
                 "Talkers whose sentences are decoded, as the component's Talkers setting: "
                 "two-letter identifiers separated by commas, or * for any. "
                 "Example: --talkers GP,GL,GN")
      ->type_name("LIST")
      ->capture_default_str();
}

void ApplyTalkerOption(const std::string& talkers, TTavGPSReceiverX& receiver) {
  try {
    receiver.SetTalkers(talkers);
  } catch (const EReceiverError& e) {
    // Rethrown as a usage error, which RunTool reports with exit status 2.
    throw EUsageError(std::string("--talkers: ") + e.what());
  }
}

void CheckTalkerOption(const std::string& talkers) {
  // A throwaway receiver takes the list.
  TTavGPSReceiverX probe;
  ApplyTalkerOption(talkers, probe);
}

}  // namespace tavgps::tool
