// The Talkers setting from any text: a list the component takes is kept normalised, and taking
// that normalised text again changes nothing; a list it refuses raises EReceiverError and
// leaves the setting as it was. What the set admits agrees with its own text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/ReceiverError.h"
#include "nmea/Talkers.h"
#include "receiver/TavGPSReceiverX.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<TTalkerSet> parsed = TTalkerSet::Parse(text);
  TTavGPSReceiverX rx(TReceiverServices{nullptr, nullptr, nullptr});
  const std::string before = rx.Talkers();
  bool taken = true;
  try {
    rx.SetTalkers(text);
  } catch (const EReceiverError&) {
    taken = false;
  }
  if (taken != parsed.has_value()) std::abort();
  if (!taken) {
    if (rx.Talkers() != before) std::abort();
    return 0;
  }
  const std::string normal = rx.Talkers();
  if (normal != parsed->Text()) std::abort();
  const std::optional<TTalkerSet> again = TTalkerSet::Parse(normal);
  if (!again || again->Text() != normal) std::abort();
  rx.SetTalkers(normal);
  if (rx.Talkers() != normal) std::abort();
  // Every identifier the text names is admitted, and "*" admits what a list would.
  if (normal != "*") {
    for (std::size_t i = 0; i + 1 < normal.size(); i += 3)
      if (!again->Admits(normal[i], normal[i + 1])) std::abort();
  }
  for (char first = 'A'; first <= 'Z'; ++first)
    for (const char second : {'A', 'N', 'P', 'Z', '0', '9'})
      if (again->Admits(first, second) && !TTalkerSet::Parse("*")->Admits(first, second))
        std::abort();
  return 0;
}
