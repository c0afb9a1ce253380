#include "settings/PersistFormat.h"

#include <array>
#include <optional>

#include "nmea/Talkers.h"
#include "serial/NetworkSource.h"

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
  tagTalkers = 12,       // since 1.1
  tagCommandsFull = 13,  // since 1.2
  tagLenientFraming = 14,  // since 1.2
  tagSource = 15,         // since 1.2
  tagAutoReconnect = 16,  // since 1.2
};

using TBytes = std::vector<std::uint8_t>;

void Put16(TBytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(TBytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

std::uint16_t Get16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// One record of the stream: its tag, the lengths its value may have, and how the value is read
// (false for one the writer cannot produce) and written.
struct TRecordRule {
  TTag Tag;
  std::uint16_t MinLength;
  std::uint16_t MaxLength;
  bool (*Read)(TPersistedSettings& s, const std::uint8_t* v, std::uint16_t len);
  void (*Write)(const TPersistedSettings& s, TBytes& out);
};

using S = TPersistedSettings;

// An enumeration stored as its ordinal in one byte, up to its last value.
template <class E, E S::*Member, E Last>
constexpr TRecordRule OrdinalRecord(TTag tag) {
  return {tag, 1, 1,
          [](S& s, const std::uint8_t* v, std::uint16_t) {
            if (v[0] > Last) return false;
            s.*Member = static_cast<E>(v[0]);
            return true;
          },
          [](const S& s, TBytes& out) { out.push_back(static_cast<std::uint8_t>(s.*Member)); }};
}

// A flag as one byte, 0 or 1.
template <bool S::*Member>
constexpr TRecordRule FlagRecord(TTag tag) {
  return {tag, 1, 1,
          [](S& s, const std::uint8_t* v, std::uint16_t) {
            if (v[0] > 1) return false;
            s.*Member = v[0] == 1;
            return true;
          },
          [](const S& s, TBytes& out) { out.push_back(s.*Member ? 1 : 0); }};
}

// The commands the first format knows, bits 0..10: tag 10 carries these alone, for readers
// before 1.2; the full set is tag 13. Without tag 13 the later commands keep their default.
constexpr std::uint32_t FirstCommands = (1u << NMEACommandCount10) - 1;

bool ReadCommands(S& s, const std::uint8_t* v, std::uint16_t) {
  s.Commands = TNMEACommands((s.Commands.Bits() & ~FirstCommands) | (Get16(v) & FirstCommands));
  return true;
}
void WriteCommands(const S& s, TBytes& out) {
  Put16(out, static_cast<std::uint16_t>(s.Commands.Bits() & FirstCommands));
}

// Bits above the known types may name sentence types of a newer version.
bool ReadCommandsFull(S& s, const std::uint8_t* v, std::uint16_t) {
  s.Commands = TNMEACommands(Get32(v) & TNMEACommands::All().Bits());
  return true;
}
void WriteCommandsFull(const S& s, TBytes& out) { Put32(out, s.Commands.Bits()); }

bool ReadDelay(S& s, const std::uint8_t* v, std::uint16_t) {
  s.Delay = static_cast<std::int32_t>(Get32(v));
  return true;
}
void WriteDelay(const S& s, TBytes& out) { Put32(out, static_cast<std::uint32_t>(s.Delay)); }

// The list is stored as the component writes it; anything it would refuse is a damaged stream.
bool ReadTalkers(S& s, const std::uint8_t* v, std::uint16_t len) {
  const std::string_view text(reinterpret_cast<const char*>(v), len);
  const std::optional<TTalkerSet> talkers = TTalkerSet::Parse(text);
  if (!talkers) return false;
  s.Talkers = talkers->Text();
  return true;
}
void WriteTalkers(const S& s, TBytes& out) { out.insert(out.end(), s.Talkers.begin(), s.Talkers.end()); }

// The source as the host set it; one the component would refuse is a damaged stream.
bool ReadSource(S& s, const std::uint8_t* v, std::uint16_t len) {
  const std::string_view text(reinterpret_cast<const char*>(v), len);
  if (!text.empty() && !ParseNetworkSource(text, nullptr)) return false;
  s.Source.assign(text);
  return true;
}
void WriteSource(const S& s, TBytes& out) { out.insert(out.end(), s.Source.begin(), s.Source.end()); }

// Every record, in tag order, the order they are written in. A new property is one row here.
constexpr TRecordRule Records[] = {
    OrdinalRecord<TCommPort, &S::Port, spCOM254>(tagPort),
    OrdinalRecord<TBaudRate, &S::BaudRate, br921600>(tagBaudRate),
    OrdinalRecord<TDataWidth, &S::DataWidth, dw8Bits>(tagDataWidth),
    OrdinalRecord<TStopBits, &S::StopBits, sb2Bits>(tagStopBits),
    OrdinalRecord<TParityBits, &S::Parity, pbSpace>(tagParity),
    FlagRecord<&S::EnableDTROnOpen>(tagEnableDTROnOpen),
    FlagRecord<&S::EnableRTSOnOpen>(tagEnableRTSOnOpen),
    FlagRecord<&S::ForceCheckSum>(tagForceCheckSum),
    FlagRecord<&S::NMEALog>(tagNMEALog),
    {tagCommands, 2, 2, &ReadCommands, &WriteCommands},
    {tagDelay, 4, 4, &ReadDelay, &WriteDelay},
    {tagTalkers, 0, 0xFFFF, &ReadTalkers, &WriteTalkers},
    {tagCommandsFull, 4, 4, &ReadCommandsFull, &WriteCommandsFull},
    FlagRecord<&S::LenientFraming>(tagLenientFraming),
    {tagSource, 0, 0xFFFF, &ReadSource, &WriteSource},
    FlagRecord<&S::AutoReconnect>(tagAutoReconnect),
};
constexpr std::size_t RecordCount = sizeof(Records) / sizeof(Records[0]);

constexpr bool InTagOrder() {
  for (std::size_t i = 1; i < RecordCount; ++i) {
    if (Records[i - 1].Tag >= Records[i].Tag) return false;
  }
  return true;
}
static_assert(InTagOrder(), "records are written in tag order");

struct TRecordReader {
  TPersistedSettings& s;
  bool seen[RecordCount] = {};

  // Reads one known record's value; a tag it does not know is a newer writer's property,
  // skipped.
  bool Read(std::uint16_t tag, const std::uint8_t* v, std::uint16_t len, TSettingsError& error) {
    for (std::size_t i = 0; i < RecordCount; ++i) {
      const TRecordRule& rule = Records[i];
      if (rule.Tag != tag) continue;
      if (seen[i] || len < rule.MinLength || len > rule.MaxLength) {
        error = TSettingsError::BadRecord;
        return false;
      }
      seen[i] = true;
      if (rule.Read(s, v, len)) return true;
      error = TSettingsError::BadValue;
      return false;
    }
    return true;
  }
};

}  // namespace

bool TPersistedSettings::operator==(const TPersistedSettings& o) const {
  return Port == o.Port && BaudRate == o.BaudRate && DataWidth == o.DataWidth &&
         StopBits == o.StopBits && Parity == o.Parity && EnableDTROnOpen == o.EnableDTROnOpen &&
         EnableRTSOnOpen == o.EnableRTSOnOpen && ForceCheckSum == o.ForceCheckSum &&
         NMEALog == o.NMEALog && Commands == o.Commands && Delay == o.Delay &&
         Talkers == o.Talkers && LenientFraming == o.LenientFraming &&
         Source == o.Source && AutoReconnect == o.AutoReconnect;
}

bool IsLineFramingValid(TDataWidth width, TStopBits stop) {
  // Five bits go with 1 or 1.5 stop bits, the other widths with 1 or 2; so 8 bits with 1.5 is
  // refused.
  if (width == dw5Bits) return stop != sb2Bits;
  return stop != sb1_5Bits;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) {
    crc ^= data[i];
    // The subtraction gives all ones when the low bit is set and zero otherwise, so the polynomial
    // is applied without a branch.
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
  for (const TRecordRule& rule : Records) {
    Put16(out, rule.Tag);
    const std::size_t lengthAt = out.size();
    Put16(out, 0);  // patched below
    rule.Write(s, out);
    const auto length = static_cast<std::uint16_t>(out.size() - lengthAt - 2);
    out[lengthAt] = static_cast<std::uint8_t>(length);
    out[lengthAt + 1] = static_cast<std::uint8_t>(length >> 8);
  }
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
  // The minor version and the flags are not examined, so a stream with a higher minor version is
  // still read.
  if (header[4] != SettingsMajorVersion) {
    info.Error = TSettingsError::UnsupportedVersion;
    return info;
  }
  info.BodySize = Get32(header + 8);
  // A body holds at least its CRC; the lower bound also keeps the CRC position in DecodeSettings
  // from falling inside the header.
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
  // Bytes beyond the announced total are ignored.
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
    // One to three bytes left over cannot hold a tag and a length. Since at never exceeds crcAt,
    // the unsigned subtraction cannot wrap.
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
  // Checked after the loop because the two values come in separate records, in either order, and
  // an absent one counts with its default.
  if (!IsLineFramingValid(decoded.DataWidth, decoded.StopBits)) {
    result.Error = TSettingsError::BadValue;
    return result;
  }
  result.Settings = decoded;
  return result;
}

}  // namespace tavgps
