#include "serial/PortNames.h"

#include <charconv>

namespace tavgps {

// Equal to comparing with "COM1"..."COM254" byte for byte: no case folding, blanks or leading
// zeros.
TCommPort CommPortFromName(std::string_view name) {
  if (name.size() < 4 || name.size() > 6 || name.substr(0, 3) != "COM") return spNone;
  std::string_view digits = name.substr(3);
  if (digits.front() == '0') return spNone;
  unsigned number = 0;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (error != std::errc() || end != digits.data() + digits.size()) return spNone;
  if (number < 1 || number > 254) return spNone;
  return spCOM(number);
}

std::string CommPortName(TCommPort port) {
  if (port < 1 || port > 254) return {};
  return "COM" + std::to_string(static_cast<unsigned>(port));
}

}  // namespace tavgps
