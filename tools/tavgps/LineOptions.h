#pragma once
// The serial line options of the subcommands that open a port, checked by the component itself.
#include <cstdint>
#include <string>

#include "receiver/TavGPSReceiverX.h"

namespace CLI {
class App;
}

namespace tavgps::tool {

struct TLineOptions {
  std::int32_t Baud = 4800;
  int DataBits = 8;
  std::string Parity = "none";
  std::string StopBits = "1";
};

// --baud, --data-bits, --parity, --stop-bits, each limited to what the component offers.
void AddLineOptions(CLI::App& app, TLineOptions& line);
// Sets the line on the component through its setters; EUsageError with the component's own
// message when it refuses the combination.
void ApplyLineOptions(const TLineOptions& line, TTavGPSReceiverX& receiver);
// "4800 8N1", "9600 7E1.5"...
std::string LineText(const TLineOptions& line);

}  // namespace tavgps::tool
