#pragma once
// Field rules shared by the decoders.
#include <cstdint>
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
  TTimeParts time;
  if (fix.TimeRead.Read(field, time, ReadTime)) {
    TGPSPosition& p = fix.Position;
    p.Hour = time.Hour;
    p.Minute = time.Minute;
    p.Second = time.Second;
    p.Millisecond = time.Millisecond;
    // The parts are as sent, so the hour may be far beyond a day: counted wide.
    p.Satellites.NoteTime(
        ((static_cast<std::int64_t>(time.Hour) * 60 + time.Minute) * 60 + time.Second) * 1000 +
        time.Millisecond);
  }
}

}  // namespace tavgps
