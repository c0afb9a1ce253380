#pragma once
// The one exception type the component raises; it carries the message the host sees.
#include <stdexcept>
#include <string>

namespace tavgps {

class EReceiverError : public std::runtime_error {
 public:
  explicit EReceiverError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace tavgps
