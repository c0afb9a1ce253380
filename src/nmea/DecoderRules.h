#pragma once
// Field rules shared by the decoders.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/FixRecords.h"
#include "nmea/FieldReaders.h"
#include "nmea/FieldWalk.h"
#include "nmea/SentenceTable.h"

namespace tavgps {

// The next field, the last one up to its "*"; empty once the sentence has no field left, so a
// sentence cut short reads as empty fields, not as its last field again.
inline std::string_view NextField(TFieldWalk& fields) {
  if (!fields.HasComma()) return {};
  return fields.NextLast();
}

// Plain fields: stored when readable, left as they were otherwise.
inline void StoreNumber(std::string_view field, double& value) {
  if (const auto read = ReadNumber(field)) value = *read;
}
// The same, looked up by its bytes when it repeats the field memo read last.
inline void StoreNumber(std::string_view field, double& value, TFieldMemo<double>& memo) {
  memo.Read(field, value, [](std::string_view text) { return ReadNumber(text); });
}
inline void StoreInteger(std::string_view field, std::int32_t& value) {
  if (const auto read = ReadInteger(field)) value = *read;
}

// A text field: the waypoints repeat sentence after sentence, and comparing them costs less
// than copying them.
inline void StoreText(std::string_view field, std::string& text) {
  if (std::string_view(text) != field) text.assign(field);
}

// Watched number: stored when readable, marking the change when it differs exactly. True when
// the field was readable.
inline bool StoreWatched(std::string_view field, double& value, TChangeMask& changes,
                         TChange change) {
  const auto read = ReadNumber(field);
  if (!read) return false;
  if (!(*read == value)) changes |= change;
  value = *read;
  return true;
}

inline void StoreTime(std::string_view field, TFixRecords& fix) {
  TNotedTime time;
  const auto read = [](std::string_view text) -> std::optional<TNotedTime> {
    const auto parts = ReadTime(text);
    if (!parts) return std::nullopt;
    // The parts are as sent, so the hour may be far beyond a day: counted wide.
    return TNotedTime{*parts, ((static_cast<std::int64_t>(parts->Hour) * 60 + parts->Minute) * 60 +
                               parts->Second) * 1000 + parts->Millisecond};
  };
  if (fix.TimeRead.Read(field, time, read)) {
    TGPSPosition& p = fix.Position;
    p.Hour = time.Parts.Hour;
    p.Minute = time.Parts.Minute;
    p.Second = time.Parts.Second;
    p.Millisecond = time.Parts.Millisecond;
    p.Satellites.NoteTime(time.Milliseconds);
  }
}

}  // namespace tavgps
