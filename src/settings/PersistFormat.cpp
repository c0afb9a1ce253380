#include "settings/PersistFormat.h"

#include <array>
#include <optional>

#include "nmea/Talkers.h"

namespace tavgps {
namespace {

constexpr std::array<std::uint8_t, 4> Magic = {'T', 'G', 'P', 'S'};

// Tags are never reused: a later version adds new ones and readers skip what they do not know.
enum TTag : std::uint16_t {
  tagPort = 1,
  tagBaudRate = 2,
  tagDataWidth = 3,
  tagStopBits = 4,
  tagParity = 5,
  tagEnableDTROnOpen = 6,
  tagEnableRTSOnOpen = 7,
  tagForceCheckSum = 8,
  tagNMEALog = 9,
  tagCommands = 10,
  tagDelay = 11,
  tagTalkers = 12,         // since 1.1
  tagLenientFraming = 14,  // since 1.2
  tagLast = tagLenientFraming,
};

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void PutRecord8(std::vector<std::uint8_t>& out, TTag tag, std::uint8_t value) {
  Put16(out, tag);
  Put16(out, 1);
  out.push_back(value);
}

struct TRecordReader {
  TPersistedSettings& s;
  bool seen[tagLast + 1] = {};

  // Reads one known record's value; false when the value is not one the writer can produce.
  bool Read(std::uint16_t tag, const std::uint8_t* v, std::uint16_t len, TSettingsError& error) {
    if (tag < 1 || tag > tagLast || tag == 13) return true;  // a newer writer's: skipped
    if (seen[tag]) {
      error = TSettingsError::BadRecord;
      return false;
    }
    seen[tag] = true;
    if (tag == tagTalkers) return ReadTalkers(v, len, error);
    const std::uint16_t expected = tag == tagCommands ? 2 : tag == tagDelay ? 4 : 1;
    if (len != expected) {
      error = TSettingsError::BadRecord;
      return false;
    }
    error = TSettingsError::BadValue;
    switch (tag) {
      case tagPort:
        if (v[0] > 254) return false;
        s.Port = static_cast<TCommPort>(v[0]);
        return true;
      case tagBaudRate:
        if (v[0] > br921600) return false;
        s.BaudRate = static_cast<TBaudRate>(v[0]);
        return true;
      case tagDataWidth:
        if (v[0] > dw8Bits) return false;
        s.DataWidth = static_cast<TDataWidth>(v[0]);
        return true;
      case tagStopBits:
        if (v[0] > sb2Bits) return false;
        s.StopBits = static_cast<TStopBits>(v[0]);
        return true;
      case tagParity:
        if (v[0] > pbSpace) return false;
        s.Parity = static_cast<TParityBits>(v[0]);
        return true;
      case tagCommands:
        // Bits above the eleven known types may name sentence types of a newer version.
        s.Commands = TNMEACommands(
            static_cast<std::uint16_t>(Get16(v) & TNMEACommands::All().Bits()));
        return true;
      case tagDelay:
        s.Delay = static_cast<std::int32_t>(Get32(v));
        return true;
      default:
        break;
    }
    if (v[0] > 1) return false;
    const bool flag = v[0] == 1;
    switch (tag) {
      case tagEnableDTROnOpen: s.EnableDTROnOpen = flag; break;
      case tagEnableRTSOnOpen: s.EnableRTSOnOpen = flag; break;
      case tagForceCheckSum: s.ForceCheckSum = flag; break;
      case tagLenientFraming: s.LenientFraming = flag; break;
      default: s.NMEALog = flag; break;
    }
    return true;
  }

  // The list is stored as the component writes it; anything it would refuse is a damaged stream.
  bool ReadTalkers(const std::uint8_t* v, std::uint16_t len, TSettingsError& error) {
    const std::string_view text(reinterpret_cast<const char*>(v), len);
    const std::optional<TTalkerSet> talkers = TTalkerSet::Parse(text);
    if (!talkers) {
      error = TSettingsError::BadValue;
      return false;
    }
    s.Talkers = talkers->Text();
    return true;
  }
};

}  // namespace

bool TPersistedSettings::operator==(const TPersistedSettings& o) const {
  return Port == o.Port && BaudRate == o.BaudRate && DataWidth == o.DataWidth &&
         StopBits == o.StopBits && Parity == o.Parity && EnableDTROnOpen == o.EnableDTROnOpen &&
         EnableRTSOnOpen == o.EnableRTSOnOpen && ForceCheckSum == o.ForceCheckSum &&
         NMEALog == o.NMEALog && Commands == o.Commands && Delay == o.Delay &&
         Talkers == o.Talkers && LenientFraming == o.LenientFraming;
}

bool IsLineFramingValid(TDataWidth width, TStopBits stop) {
  if (width == dw5Bits) return stop != sb2Bits;
  return stop != sb1_5Bits;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::vector<std::uint8_t> EncodeSettings(const TPersistedSettings& s) {
  std::vector<std::uint8_t> out(Magic.begin(), Magic.end());
  out.push_back(SettingsMajorVersion);
  out.push_back(SettingsMinorVersion);
  Put16(out, 0);  // flags, none defined
  Put32(out, 0);  // body size, patched below
  PutRecord8(out, tagPort, s.Port);
  PutRecord8(out, tagBaudRate, s.BaudRate);
  PutRecord8(out, tagDataWidth, s.DataWidth);
  PutRecord8(out, tagStopBits, s.StopBits);
  PutRecord8(out, tagParity, s.Parity);
  PutRecord8(out, tagEnableDTROnOpen, s.EnableDTROnOpen ? 1 : 0);
  PutRecord8(out, tagEnableRTSOnOpen, s.EnableRTSOnOpen ? 1 : 0);
  PutRecord8(out, tagForceCheckSum, s.ForceCheckSum ? 1 : 0);
  PutRecord8(out, tagNMEALog, s.NMEALog ? 1 : 0);
  Put16(out, tagCommands);
  Put16(out, 2);
  Put16(out, s.Commands.Bits());
  Put16(out, tagDelay);
  Put16(out, 4);
  Put32(out, static_cast<std::uint32_t>(s.Delay));
  Put16(out, tagTalkers);
  Put16(out, static_cast<std::uint16_t>(s.Talkers.size()));
  out.insert(out.end(), s.Talkers.begin(), s.Talkers.end());
  PutRecord8(out, tagLenientFraming, s.LenientFraming ? 1 : 0);
  const auto body = static_cast<std::uint32_t>(out.size() - SettingsHeaderSize + 4);
  for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<std::uint8_t>(body >> (8 * i));
  Put32(out, Crc32(out.data(), out.size()));
  return out;
}

THeaderInfo ReadSettingsHeader(const std::uint8_t* header, std::size_t size) {
  THeaderInfo info;
  if (size < SettingsHeaderSize) {
    info.Error = TSettingsError::Truncated;
    return info;
  }
  for (std::size_t i = 0; i < Magic.size(); ++i) {
    if (header[i] != Magic[i]) {
      info.Error = TSettingsError::NotSettings;
      return info;
    }
  }
  if (header[4] != SettingsMajorVersion) {
    info.Error = TSettingsError::UnsupportedVersion;
    return info;
  }
  info.BodySize = Get32(header + 8);
  if (info.BodySize < 4 || info.BodySize > SettingsMaxBodySize) {
    info.Error = TSettingsError::BadRecord;
    info.BodySize = 0;
  }
  return info;
}

TDecodedSettings DecodeSettings(const std::uint8_t* data, std::size_t size) {
  TDecodedSettings result;
  const THeaderInfo header = ReadSettingsHeader(data, size);
  if (header.Error != TSettingsError::None) {
    result.Error = header.Error;
    return result;
  }
  const std::size_t total = SettingsHeaderSize + header.BodySize;
  if (size < total) {
    result.Error = TSettingsError::Truncated;
    return result;
  }
  const std::size_t crcAt = total - 4;
  if (Crc32(data, crcAt) != Get32(data + crcAt)) {
    result.Error = TSettingsError::BadChecksum;
    return result;
  }
  TPersistedSettings decoded;
  TRecordReader reader{decoded};
  std::size_t at = SettingsHeaderSize;
  while (at < crcAt) {
    if (crcAt - at < 4) {
      result.Error = TSettingsError::BadRecord;
      return result;
    }
    const std::uint16_t tag = Get16(data + at);
    const std::uint16_t len = Get16(data + at + 2);
    at += 4;
    if (crcAt - at < len) {
      result.Error = TSettingsError::BadRecord;
      return result;
    }
    TSettingsError error = TSettingsError::None;
    if (!reader.Read(tag, data + at, len, error)) {
      result.Error = error;
      return result;
    }
    at += len;
  }
  if (!IsLineFramingValid(decoded.DataWidth, decoded.StopBits)) {
    result.Error = TSettingsError::BadValue;
    return result;
  }
  result.Settings = decoded;
  return result;
}

}  // namespace tavgps
