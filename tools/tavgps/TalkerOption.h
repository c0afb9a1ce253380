#pragma once
// --talkers: the component's Talkers setting for the subcommands that decode.
#include <string>

#include "receiver/TavGPSReceiverX.h"

namespace CLI {
class App;
}

namespace tavgps::tool {

void AddTalkerOption(CLI::App& app, std::string& talkers);
// Sets the list on the component; EUsageError with the component's own message when it refuses
// it.
void ApplyTalkerOption(const std::string& talkers, TTavGPSReceiverX& receiver);
// The same check without a component at hand.
void CheckTalkerOption(const std::string& talkers);

}  // namespace tavgps::tool
