// The settings stream reader from any bytes (what IPersistStreamInit::Load and the storage form
// read): the header and the decoder agree, a stream it takes encodes back to one that decodes
// to the same settings, and those settings go onto a component and come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "receiver/TavGPSReceiverX.h"
#include "settings/PersistFormat.h"
#include "settings/PersistSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps;
  const THeaderInfo header = ReadSettingsHeader(data, size);
  const TDecodedSettings decoded = DecodeSettings(data, size);
  if (header.Error != TSettingsError::None && decoded.Error == TSettingsError::None) std::abort();
  if (decoded.Error != TSettingsError::None) {
    if (decoded.Settings != TPersistedSettings{}) std::abort();
    return 0;
  }
  if (header.BodySize > SettingsMaxBodySize) std::abort();
  const std::vector<std::uint8_t> again = EncodeSettings(decoded.Settings);
  const TDecodedSettings round = DecodeSettings(again.data(), again.size());
  if (round.Error != TSettingsError::None || round.Settings != decoded.Settings) std::abort();
  TTavGPSReceiverX rx(TReceiverServices{nullptr, nullptr, nullptr});
  // A closed component refuses nothing the decoder accepted.
  if (!ApplySettings(rx, decoded.Settings)) std::abort();
  if (CaptureSettings(rx) != decoded.Settings) std::abort();
  return 0;
}
