#pragma once
// Records every event the component raises as one text, in order.
#include <string>
#include <utility>
#include <vector>

#include "receiver/TavGPSReceiverX.h"
#include "support/TextFormat.h"

namespace tavgps::test {

class TEventRecorder {
 public:
  explicit TEventRecorder(TTavGPSReceiverX& rx);
  std::vector<std::string> Events;
  // Takes the events recorded so far.
  std::vector<std::string> Take() { return std::exchange(Events, {}); }
};

}  // namespace tavgps::test
