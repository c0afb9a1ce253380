// Port names from any text: a name maps to a port only when naming that port gives the same
// text back, and every port's name maps back to it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "receiver/TavGPSReceiverX.h"
#include "serial/PortNames.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps;
  const std::string_view name(reinterpret_cast<const char*>(data), size);
  const TCommPort port = CommPortFromName(name);
  if (TTavGPSReceiverX::StringToCommPort(name) != port) std::abort();
  const std::string back = CommPortName(port);
  if (port == spNone) {
    if (!back.empty()) std::abort();
  } else if (back != name) {
    std::abort();
  }
  // A number the bytes give, as a port: its name is empty or maps back to it.
  if (size >= 1) {
    const auto any = static_cast<TCommPort>(data[0]);
    const std::string text = TTavGPSReceiverX::CommPortToString(any);
    if (!text.empty() && CommPortFromName(text) != any) std::abort();
    if (text.empty() && data[0] >= 1 && data[0] <= 254) std::abort();
  }
  return 0;
}
