#pragma once
// A component for the NMEA input tests, on a fake platform with fixed date and time texts.
#include <deque>
#include <memory>
#include <string>
#include <utility>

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

}  // namespace tavgps::test
