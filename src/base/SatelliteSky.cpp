#include "base/SatelliteSky.h"

#include <algorithm>

namespace tavgps {
namespace {

constexpr std::int32_t MillisecondsPerDay = 86400000;

void CopyTalker(char (&to)[3], std::string_view talker) {
  to[0] = talker.size() == 2 ? talker[0] : '\0';
  to[1] = talker.size() == 2 ? talker[1] : '\0';
  to[2] = '\0';
}

// From one time of day to a later one; both lie within the day, so the difference is within
// a day either way.
std::int32_t Elapsed(std::int32_t from, std::int32_t to) {
  std::int32_t age = to - from;
  if (age < 0) age += MillisecondsPerDay;
  return age;
}

}  // namespace

std::string_view SystemName(std::uint8_t system) {
  switch (system) {
    case gsGPS: return "GPS";
    case gsGLONASS: return "GLONASS";
    case gsGalileo: return "Galileo";
    case gsBeiDou: return "BeiDou";
    case gsQZSS: return "QZSS";
    case gsNavIC: return "NavIC";
    case gsSBAS: return "SBAS";
    default: return {};
  }
}

TSignal TSatellite::SignalAt(std::size_t index) const {
  unsigned bits = Signals;
  for (; bits != 0; bits &= bits - 1) {
    if (index-- == 0) break;
  }
  if (bits == 0) return {};
  const auto id = static_cast<std::size_t>(__builtin_ctz(bits));
  return {static_cast<std::int32_t>(id), SignalNoise[id]};
}

std::int32_t TSatelliteSky::Strongest(const TSatellite& s) {
  unsigned bits = s.Signals;
  std::int32_t best = s.SignalNoise[static_cast<std::size_t>(__builtin_ctz(bits))];
  for (bits &= bits - 1; bits != 0; bits &= bits - 1) {
    best = std::max<std::int32_t>(best, s.SignalNoise[static_cast<std::size_t>(__builtin_ctz(bits))]);
  }
  return best;
}

std::size_t TSatelliteSky::size() const {
  std::size_t n = 0;
  for (std::size_t i = 0; i < Taken_; ++i) n += Slots_[i].InView;
  return n;
}

const TSatellite* TSatelliteSky::operator[](std::size_t index) const {
  SettleUsed();
  for (const TSlot& slot : Slots_) {
    if (index >= slot.InView) {
      index -= slot.InView;
      continue;
    }
    for (std::size_t i = 0; i < slot.Count; ++i) {
      if (slot.Satellites[i].Signals != 0 && index-- == 0) return &slot.Satellites[i];
    }
  }
  return nullptr;
}

std::size_t TSatelliteSky::CountOf(std::string_view talker) const {
  const TSlot* slot = Find(talker);
  return slot ? slot->InView : 0;
}

TSatelliteSky::TSlot* TSatelliteSky::FindOrTake(std::string_view talker) {
  if (TSlot* slot = Find(talker)) return slot;
  if (talker.size() != 2) return nullptr;
  // A talker that aged out keeps its slot, and with it its cadence, until a new talker needs
  // the room.
  TSlot* free = nullptr;
  for (TSlot& slot : Slots_) {
    if (slot.Talker[0] == '\0') {
      free = &slot;
      break;
    }
    if (free == nullptr && slot.InView == 0) free = &slot;
  }
  if (free == nullptr) return nullptr;
  Taken_ = std::max(Taken_, static_cast<std::size_t>(free - Slots_.data()) + 1);
  *free = TSlot{};  // its cadence, which others may have gone by, is gone
  Settled_ = false;
  CopyTalker(free->Talker, talker);
  free->HeardAt = Now_;
  return free;
}

void TSatelliteSky::NoteCycle(TSlot& slot) {
  if (!Now_) return;
  if (slot.CycleAt) {
    const std::int32_t interval = Elapsed(*slot.CycleAt, *Now_);
    // The same time is another signal's cycle of the same epoch; more than half a day is a
    // time that went back.
    if (interval == 0) return;
    if (interval <= MillisecondsPerDay / 2) {
      std::int32_t& replaced = slot.Intervals[slot.NextInterval];
      slot.NextInterval = (slot.NextInterval + 1) % CadenceIntervals;
      // A steady cadence replaces an interval by the same one: the shortest stays.
      if (replaced != interval) {
        Settled_ = false;
        replaced = interval;
        slot.Cadence = interval;
        for (const std::int32_t seen : slot.Intervals) {
          if (seen > 0 && seen < slot.Cadence) slot.Cadence = seen;
        }
      }
    }
  }
  slot.CycleAt = Now_;
}

void TSatelliteSky::StartCycle(TSlot& slot, unsigned signal) {
  NoteCycle(slot);
  if (signal >= TSatellite::MaxSignals) return;
  const auto bit = static_cast<std::uint16_t>(1u << signal);
  // A receiver of one signal starts its whole list again, as receivers always did.
  if ((slot.Signals & ~bit) == 0) return Empty(slot);
  StartOneOfSeveral(slot, signal);
}

void TSatelliteSky::StartOneOfSeveral(TSlot& slot, unsigned signal) {
  const auto bit = static_cast<std::uint16_t>(1u << signal);
  slot.Signals = static_cast<std::uint16_t>(slot.Signals & ~bit);
  slot.Listed[signal] = 0;
  if (slot.Current != signal) {
    slot.Previous = slot.Current;
    slot.Current = static_cast<std::uint8_t>(signal);
  }
  for (std::size_t i = 0; i < slot.Count; ++i) {
    TSatellite& s = slot.Satellites[i];
    if ((s.Signals & bit) == 0) continue;
    s.Signals = static_cast<std::uint16_t>(s.Signals & ~bit);
    if (s.Signals == 0) {
      --slot.InView;
    } else if (s.SignalNoise[signal] >= s.SignalToNoiseRatio) {
      // A satellite of several signals has the strongest as its SNR: only when it was this
      // signal's may it fall.
      s.SignalToNoiseRatio = Strongest(s);
    }
  }
  if (slot.InView == 0) Empty(slot);
}

TSatellite* TSatelliteSky::Place(TSlot& slot, const TReport& report) {
  TSatellite* hole = nullptr;
  for (std::size_t i = 0; i < slot.Count; ++i) {
    TSatellite& s = slot.Satellites[i];
    if (s.SatelliteNumber == report.SatelliteNumber && s.System == report.System) return &s;
    if (hole == nullptr && s.Signals == 0) hole = &s;
  }
  // Room after the others first; an entry out of view only when the list is full.
  if (slot.Count < MaxPerTalker) {
    if (slot.Count == 0) Filling(slot);
    // A satellite not found names no other entry.
    if (slot.Distinct == slot.Count) ++slot.Distinct;
    hole = &slot.Satellites[slot.Count++];
    hole->Signals = 0;
    if (slot.Count > slot.Named) slot.Named = slot.Count;
  }
  return hole;
}

// Up to the first entry whose satellite an entry before it names (a list that named one
// twice): that one and those after it are searched for, as before.
void TSatelliteSky::ExtendDistinct(TSlot& slot) {
  for (; slot.Distinct < slot.Count; ++slot.Distinct) {
    const TSatellite& s = slot.Satellites[slot.Distinct];
    for (std::size_t i = 0; i < slot.Distinct; ++i) {
      const TSatellite& other = slot.Satellites[i];
      if (other.SatelliteNumber == s.SatelliteNumber && other.System == s.System) return;
    }
  }
}

void TSatelliteSky::NoteTime(std::int64_t millisecondOfDay) {
  // Times within the day, as nearly all are, need no division.
  const auto now = static_cast<std::int32_t>(
      millisecondOfDay >= 0 && millisecondOfDay < MillisecondsPerDay
          ? millisecondOfDay
          : ((millisecondOfDay % MillisecondsPerDay) + MillisecondsPerDay) % MillisecondsPerDay);
  // The pass below leaves a sky that the same pass leaves as it is: it only sets HeardAt to
  // now (an age of 0, which nothing ages), resets what is more than half a day old, and empties
  // lists by their age, cadence and the limit, which it does not change. So the same time
  // again, with none of those changed since, has nothing to do.
  if (Settled_ && *Now_ == now) return;
  Now_ = now;
  Settled_ = true;
  // A talker whose cadence is not known yet (heard once) goes by the receiver's slowest known
  // one; while none is known, by none: a receiver that sends its satellites once a minute keeps
  // them through its first minute too.
  std::int32_t slowest = -1;
  for (std::size_t i = 0; i < Taken_; ++i) {
    TSlot& slot = Slots_[i];
    if (slot.Talker[0] == '\0') continue;
    if (!slot.HeardAt) {
      slot.HeardAt = now;
      continue;
    }
    const std::int32_t age = Elapsed(*slot.HeardAt, now);
    if (age > MillisecondsPerDay / 2) {
      slot.HeardAt = now;
      slot.CycleAt.reset();
      continue;
    }
    if (AgeLimit_ <= 0 || slot.Count == 0 || age <= AgeLimit_) continue;
    std::int32_t cadence = slot.Cadence;
    if (cadence == 0) {
      if (slowest < 0) {
        slowest = 0;
        for (const TSlot& other : Slots_) slowest = std::max(slowest, other.Cadence);
      }
      if (slowest == 0) continue;
      cadence = slowest;
    }
    if (age > MissedCycles * cadence) Empty(slot);
  }
}

void TSatelliteSky::BeginUsedSet(std::uint32_t sentence) {
  const bool joins = LastUsedSentence_ && *LastUsedSentence_ + 1 == sentence;
  LastUsedSentence_ = sentence;
  if (joins) return;
  UsedDoubt_ |= SetChanged;
  for (unsigned bits = UsedSystems_; bits != 0; bits &= bits - 1) {
    Used_[static_cast<std::size_t>(__builtin_ctz(bits))].reset();
  }
  UsedSystems_ = 0;
}

void TSatelliteSky::ApplyUsed() const {
  UsedPending_ = false;
  UsedDoubt_ = static_cast<std::uint8_t>(UsedDoubt_ & ~SetChanged);
  // A satellite stored since the flags were last set took its flag from the set in force (a
  // list settles them before it changes), so only the satellites of a system whose set differs
  // from the one they were set from need theirs set again: a receiver mostly uses the same
  // satellites from one second to the next.
  unsigned changed = 0;
  for (unsigned bits = UsedSystems_ | MarkedSystems_; bits != 0; bits &= bits - 1) {
    const auto system = static_cast<std::size_t>(__builtin_ctz(bits));
    if (Used_[system] != MarkedFrom_[system]) {
      changed |= 1u << system;
      MarkedFrom_[system] = Used_[system];
    }
  }
  MarkedSystems_ = UsedSystems_;
  if (changed == 0) return;
  for (TSlot& slot : Slots_) {
    if ((slot.Systems & changed) == 0) continue;
    // The entries out of view too: one taken again keeps its flag.
    for (std::size_t i = 0; i < slot.Named; ++i) {
      TSatellite& s = slot.Satellites[i];
      if ((changed >> s.System) & 1u) s.Used = IsUsed(s.System, s.SatelliteNumber);
    }
  }
}

}  // namespace tavgps
