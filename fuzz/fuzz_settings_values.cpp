// The settings' values as a property bag delivers them, any number in any order: each goes to
// the component's setter as the bag's put does (a refusal leaves the setting as it was), and
// whatever the component ends with saves to a stream that loads back to the same settings on a
// new component. Each step is a byte naming the property and four bytes of value; a Talkers
// value is the text up to the next NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"
#include "settings/PersistFormat.h"
#include "settings/PersistSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps;
  TTavGPSReceiverX rx(TReceiverServices{nullptr, nullptr, nullptr});
  std::size_t pos = 0;
  while (pos + 5 <= size) {
    const std::uint8_t which = data[pos] % 11;
    std::int32_t value = 0;
    std::memcpy(&value, data + pos + 1, 4);
    pos += 5;
    const TPersistedSettings before = CaptureSettings(rx);
    try {
      switch (which) {
        case 0: rx.SetPort(static_cast<TCommPort>(value)); break;
        case 1: rx.SetBaudRate(static_cast<TBaudRate>(value)); break;
        case 2: rx.SetDataWidth(static_cast<TDataWidth>(value)); break;
        case 3: rx.SetStopBits(static_cast<TStopBits>(value)); break;
        case 4: rx.SetParity(static_cast<TParityBits>(value)); break;
        case 5: rx.SetEnableDTROnOpen(value != 0); break;
        case 6: rx.SetEnableRTSOnOpen(value != 0); break;
        case 7: rx.SetForceCheckSum(value != 0); break;
        case 8: rx.SetNMEALog(value != 0); break;
        case 9: rx.SetDelay(value); break;
        case 10: {
          const std::string_view rest(reinterpret_cast<const char*>(data + pos), size - pos);
          const std::string_view text = rest.substr(0, rest.find('\0'));
          pos += text.size() + 1;
          rx.SetTalkers(text);
          break;
        }
      }
    } catch (const EReceiverError&) {
      if (CaptureSettings(rx) != before) std::abort();
    }
  }
  const TPersistedSettings now = CaptureSettings(rx);
  if (!IsLineFramingValid(now.DataWidth, now.StopBits)) std::abort();
  const std::vector<std::uint8_t> saved = EncodeSettings(now);
  const TDecodedSettings loaded = DecodeSettings(saved.data(), saved.size());
  if (loaded.Error != TSettingsError::None || loaded.Settings != now) std::abort();
  TTavGPSReceiverX other(TReceiverServices{nullptr, nullptr, nullptr});
  if (!ApplySettings(other, loaded.Settings) || CaptureSettings(other) != now) std::abort();
  return 0;
}
