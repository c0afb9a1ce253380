#pragma once
// The message of the component's error that a call raises, or "(no error)".
#include <functional>
#include <string>

#include "base/ReceiverError.h"

namespace tavgps::test {

inline std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const EReceiverError& e) {
    return e.what();
  }
  return "(no error)";
}

}  // namespace tavgps::test
