#pragma once
// The control's settings as a versioned byte stream: a fixed header, tagged length-prefixed
// records and a CRC-32. Portable: no platform types, so it is also tested natively.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Types.h"

namespace tavgps {

// The component's published properties, at their defaults.
struct TPersistedSettings {
  TCommPort Port = spNone;
  TBaudRate BaudRate = br004800;
  TDataWidth DataWidth = dw8Bits;
  TStopBits StopBits = sb1Bit;
  TParityBits Parity = pbNone;
  bool EnableDTROnOpen = true;
  bool EnableRTSOnOpen = true;
  bool ForceCheckSum = true;
  bool NMEALog = false;
  TNMEACommands Commands = TNMEACommands::All();
  std::int32_t Delay = 1000;
  // The talker list in the component's normalised form; absent from 1.0 streams.
  std::string Talkers = "GP";
  // Absent from streams before 1.2.
  bool LenientFraming = false;
  // The network source (UTF-8) and whether a lost one is reconnected; absent before 1.2.
  std::string Source;
  bool AutoReconnect = false;

  bool operator==(const TPersistedSettings& o) const;
  bool operator!=(const TPersistedSettings& o) const { return !(*this == o); }
};

enum class TSettingsError {
  None,
  Truncated,           // fewer bytes than the header announces
  NotSettings,         // the magic is not ours
  UnsupportedVersion,  // a major version this reader does not know
  BadChecksum,
  BadRecord,           // a record overruns the body, repeats a tag or has the wrong length
  BadValue,            // a value outside its type, a talker list or source the component
                       // refuses, or a refused data-width/stop-bits pair
};

constexpr std::size_t SettingsHeaderSize = 12;
constexpr std::uint8_t SettingsMajorVersion = 1;
// 1.1 added Talkers, 1.2 the full Commands, LenientFraming, Source and AutoReconnect
constexpr std::uint8_t SettingsMinorVersion = 2;
// Bodies larger than this are refused unread, so a damaged length cannot ask for a huge buffer.
constexpr std::uint32_t SettingsMaxBodySize = 0x10000;

std::vector<std::uint8_t> EncodeSettings(const TPersistedSettings& settings);

// Reads the fixed header: the number of bytes that follow it, or an error for a header that is
// not a settings header of a known major version (or announces an oversized body).
struct THeaderInfo {
  TSettingsError Error = TSettingsError::None;
  std::uint32_t BodySize = 0;
};
THeaderInfo ReadSettingsHeader(const std::uint8_t* header, std::size_t size);

// Decodes a whole encoding (header and body). Unknown tags are skipped; a known property that
// is absent keeps its default. On any error Settings holds the defaults.
struct TDecodedSettings {
  TSettingsError Error = TSettingsError::None;
  TPersistedSettings Settings;
};
TDecodedSettings DecodeSettings(const std::uint8_t* data, std::size_t size);

// True when the pair is one the component's setters accept.
bool IsLineFramingValid(TDataWidth width, TStopBits stop);

// CRC-32 (IEEE 802.3, reflected, as in zlib and PNG).
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size);

}  // namespace tavgps
