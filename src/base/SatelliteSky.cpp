#include "base/SatelliteSky.h"


namespace tavgps {
namespace {

constexpr std::int32_t MillisecondsPerDay = 86400000;

bool SameTalker(const char (&stored)[3], std::string_view talker) {
  return stored[0] != '\0' && talker.size() == 2 && stored[0] == talker[0] &&
         stored[1] == talker[1];
}

void CopyTalker(char (&to)[3], std::string_view talker) {
  to[0] = talker.size() == 2 ? talker[0] : '\0';
  to[1] = talker.size() == 2 ? talker[1] : '\0';
  to[2] = '\0';
}

}  // namespace

std::size_t TSatelliteSky::size() const {
  std::size_t n = 0;
  for (const TSlot& slot : Slots_) n += slot.Count;
  return n;
}

const TSatellite* TSatelliteSky::operator[](std::size_t index) const {
  for (const TSlot& slot : Slots_) {
    if (index < slot.Count) return &slot.Satellites[index];
    index -= slot.Count;
  }
  return nullptr;
}

std::size_t TSatelliteSky::CountOf(std::string_view talker) const {
  const TSlot* slot = Find(talker);
  return slot ? slot->Count : 0;
}

TSatelliteSky::TSlot* TSatelliteSky::Find(std::string_view talker) {
  for (TSlot& slot : Slots_) {
    if (SameTalker(slot.Talker, talker)) return &slot;
  }
  return nullptr;
}

const TSatelliteSky::TSlot* TSatelliteSky::Find(std::string_view talker) const {
  for (const TSlot& slot : Slots_) {
    if (SameTalker(slot.Talker, talker)) return &slot;
  }
  return nullptr;
}

TSatelliteSky::TSlot* TSatelliteSky::FindOrTake(std::string_view talker) {
  if (TSlot* slot = Find(talker)) return slot;
  if (talker.size() != 2) return nullptr;
  for (TSlot& slot : Slots_) {
    if (slot.Talker[0] == '\0') {
      CopyTalker(slot.Talker, talker);
      slot.Count = 0;
      slot.HeardAt = Now_;
      return &slot;
    }
  }
  return nullptr;
}

TSatelliteSky::TTalkerList TSatelliteSky::ListOf(std::string_view talker) {
  return TTalkerList(*this, talker);
}

void TSatelliteSky::NoteTime(std::int64_t millisecondOfDay) {
  // Times within the day, as nearly all are, need no division.
  const auto now = static_cast<std::int32_t>(
      millisecondOfDay >= 0 && millisecondOfDay < MillisecondsPerDay
          ? millisecondOfDay
          : ((millisecondOfDay % MillisecondsPerDay) + MillisecondsPerDay) % MillisecondsPerDay);
  Now_ = now;
  for (TSlot& slot : Slots_) {
    if (slot.Talker[0] == '\0') continue;
    if (!slot.HeardAt) {
      slot.HeardAt = now;
      continue;
    }
    // Both times lie within the day, so their difference is within a day either way.
    std::int32_t age = now - *slot.HeardAt;
    if (age < 0) age += MillisecondsPerDay;
    if (age > MillisecondsPerDay / 2) {
      slot.HeardAt = now;
    } else if (AgeLimit_ > 0 && age > AgeLimit_) {
      slot = TSlot{};
    }
  }
}

void TSatelliteSky::BeginUsedSet(std::uint32_t sentence) {
  const bool joins = LastUsedSentence_ && *LastUsedSentence_ + 1 == sentence;
  LastUsedSentence_ = sentence;
  if (joins) return;
  for (auto& system : Used_) system.reset();
}

void TSatelliteSky::RefreshUsed() {
  // A satellite stored since the last refresh took its flag from the set in force, so a set
  // that has not changed since leaves nothing to do: a receiver mostly uses the same
  // satellites from one second to the next.
  if (Used_ == MarkedFrom_) return;
  MarkedFrom_ = Used_;
  for (TSlot& slot : Slots_) {
    for (std::size_t i = 0; i < slot.Count; ++i) {
      slot.Satellites[i].Used = IsUsed(slot.Systems[i], slot.Satellites[i].PseudoRandomCode);
    }
  }
}

}  // namespace tavgps
