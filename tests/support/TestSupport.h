#pragma once
// Shared by the NMEA input tests: a component on a fake platform, sentences
// with correct checksums, and a recorder of every event the decoder raises.
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "nmea/Checksum.h"
#include "receiver/TavGPSReceiverX.h"
#include "support/FakeEnvironment.h"

namespace tavgps::test {

// A component on a fake platform whose log goes to the given directories, one per line.
inline std::unique_ptr<TTavGPSReceiverX> MakeReceiver(
    std::deque<std::string> directories = {"./"}) {
  auto environment = std::make_unique<TFakeEnvironment>();
  environment->Zone = {};
  environment->DateText = "06.05.2024";
  environment->TimeText = "12:34:56";
  environment->Directories = std::move(directories);
  return std::make_unique<TTavGPSReceiverX>(
      TReceiverServices{std::move(environment), nullptr, nullptr});
}

// The body from "$" to before "*" with "*" and its two-digit checksum appended.
inline std::string WithChecksum(std::string_view body) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(NMEAChecksum(body)));
  return std::string(body) + "*" + digits;
}

// A whole line as the receiver sends it.
inline std::string Line(std::string_view body) { return WithChecksum(body) + "\r\n"; }

// Records every event of the component as one text, in order.
class TEventRecorder {
 public:
  explicit TEventRecorder(TTavGPSReceiverX& rx);
  std::vector<std::string> Events;
  // Takes the events recorded so far.
  std::vector<std::string> Take() { return std::exchange(Events, {}); }
};

std::string Format(const char* format, ...);

}  // namespace tavgps::test
