#pragma once
// The satellites in view, kept per talker: each talker's GSV cycle replaces only its own
// satellites, and the satellites in view are those of every talker one after another, in the
// order the talkers were first heard. Storage is fixed inside the record, so no satellite costs
// an allocation and each keeps its address until its talker's list is next emptied.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace tavgps {

struct TSatellite {
  std::int32_t PseudoRandomCode = 0;
  std::int32_t Azimuth = 0;
  std::int32_t Elevation = 0;
  std::int32_t SignalToNoiseRatio = 0;
  char Talker[3] = {};  // the two letters of the GSV that reported it ("GP", "GL"...)
  bool Used = false;    // in the set of satellites used of the last GSA set

  std::string_view TalkerId() const { return std::string_view(Talker, Talker[0] ? 2 : 0); }
};

class TSatelliteSky {
 public:
  static constexpr std::size_t MaxTalkers = 8;
  // Nine GSV sentences of four groups: the most one cycle can carry. A talker's satellites
  // beyond this (a cycle that never starts again) are dropped.
  static constexpr std::size_t MaxPerTalker = 36;
  // Systems are numbered as the NMEA 4.11 system id; 0 is a system not known by its talker.
  static constexpr std::size_t MaxSystems = 7;
  static constexpr std::int32_t MaxUsedNumber = 255;

  // Iteration yields pointers, as the satellites always were handed out.
  class TIterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = const TSatellite*;
    using difference_type = std::ptrdiff_t;
    using pointer = const TSatellite* const*;
    using reference = const TSatellite*;
    TIterator() = default;
    TIterator(const TSatelliteSky* sky, std::size_t slot) : Sky_(sky), Slot_(slot) { Settle(); }
    const TSatellite* operator*() const { return &Sky_->Slots_[Slot_].Satellites[Index_]; }
    TIterator& operator++() {
      ++Index_;
      Settle();
      return *this;
    }
    TIterator operator++(int) {
      TIterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const TIterator& o) const { return Slot_ == o.Slot_ && Index_ == o.Index_; }
    bool operator!=(const TIterator& o) const { return !(*this == o); }

   private:
    void Settle() {
      while (Slot_ < MaxTalkers && Index_ >= Sky_->Slots_[Slot_].Count) {
        ++Slot_;
        Index_ = 0;
      }
    }
    const TSatelliteSky* Sky_ = nullptr;
    std::size_t Slot_ = MaxTalkers;
    std::size_t Index_ = 0;
  };

  TIterator begin() const { return TIterator(this, 0); }
  TIterator end() const { return TIterator(this, MaxTalkers); }
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // The satellite at that place of the satellites in view; null past the end.
  const TSatellite* operator[](std::size_t index) const;
  std::size_t CountOf(std::string_view talker) const;

  class TTalkerList;
  // The list of one talker, found (or given a free slot) once for all the satellites of a
  // sentence.
  TTalkerList ListOf(std::string_view talker);

  // The UTC time of the latest sentence that carried one, in milliseconds from midnight (taken
  // modulo a day). A talker not heard for more
  // than the age limit of this time base loses its satellites; a time that went back (more
  // than half a day "ahead") restarts the count instead. The limit 0 keeps them for ever.
  void NoteTime(std::int64_t millisecondOfDay);
  void SetAgeLimit(std::int32_t milliseconds) { AgeLimit_ = milliseconds; }

  // The set of satellites used. Sentence is the running number of the decoded sentence: a GSA
  // right after another one adds to that one's set, any other starts a new set.
  void BeginUsedSet(std::uint32_t sentence);
  void MarkUsed(std::uint8_t system, std::int32_t number) {
    if (system < MaxSystems && number > 0 && number <= MaxUsedNumber) {
      Used_[system].set(static_cast<std::size_t>(number));
    }
  }
  // Sets every satellite's Used from the present set.
  void RefreshUsed();
  bool IsUsed(std::uint8_t system, std::int32_t number) const {
    return system < MaxSystems && number > 0 && number <= MaxUsedNumber &&
           Used_[system].test(static_cast<std::size_t>(number));
  }

 private:
  struct TSlot {
    char Talker[3] = {};
    std::size_t Count = 0;
    std::optional<std::int32_t> HeardAt;
    std::array<TSatellite, MaxPerTalker> Satellites{};
    std::array<std::uint8_t, MaxPerTalker> Systems{};
  };
  TSlot* Find(std::string_view talker);
  const TSlot* Find(std::string_view talker) const;
  TSlot* FindOrTake(std::string_view talker);

  // Inline, so that a satellite just read goes to its place from registers.
  const TSatellite* Append(TSlot& slot, std::uint8_t system, const TSatellite& value) {
    if (slot.Count == MaxPerTalker) return nullptr;
    TSatellite& stored = slot.Satellites[slot.Count];
    stored.PseudoRandomCode = value.PseudoRandomCode;
    stored.Azimuth = value.Azimuth;
    stored.Elevation = value.Elevation;
    stored.SignalToNoiseRatio = value.SignalToNoiseRatio;
    stored.Talker[0] = slot.Talker[0];
    stored.Talker[1] = slot.Talker[1];
    stored.Talker[2] = '\0';
    stored.Used = IsUsed(system, value.PseudoRandomCode);
    slot.Systems[slot.Count] = system;
    ++slot.Count;
    return &stored;
  }

  std::array<TSlot, MaxTalkers> Slots_{};
  std::array<std::bitset<MaxUsedNumber + 1>, MaxSystems> Used_{};
  // The set every satellite's Used was last set from.
  std::array<std::bitset<MaxUsedNumber + 1>, MaxSystems> MarkedFrom_{};
  std::optional<std::uint32_t> LastUsedSentence_;
  std::optional<std::int32_t> Now_;
  std::int32_t AgeLimit_ = 0;
};

// One talker's satellites. A handler run between two calls may have changed the sky (a
// sentence of its own that aged the talker away): the slot is checked each time and found
// again when it no longer holds the talker.
class TSatelliteSky::TTalkerList {
 public:
  // A GSV sentence numbered 1: the talker's satellites are emptied.
  void StartCycle() {
    if (TSlot* slot = Slot()) slot->Count = 0;
  }
  // A GSV sentence of the talker arrived: its satellites are fresh as of the last time noted.
  void Heard() {
    if (TSlot* slot = Slot()) slot->HeardAt = Sky_.Now_;
  }
  // Stores a satellite of the given system after the talker's others and marks it used from
  // the present set; the stored object, or null when there is no room.
  const TSatellite* Append(std::uint8_t system, const TSatellite& value) {
    TSlot* slot = Slot();
    return slot ? Sky_.Append(*slot, system, value) : nullptr;
  }

 private:
  friend class TSatelliteSky;
  TTalkerList(TSatelliteSky& sky, std::string_view talker) : Sky_(sky), Talker_(talker) {}
  TSlot* Slot() {
    if (Slot_ == nullptr || Slot_->Talker[0] != Talker_[0] || Slot_->Talker[1] != Talker_[1]) {
      Slot_ = Sky_.FindOrTake(Talker_);
    }
    return Slot_;
  }

  TSatelliteSky& Sky_;
  std::string_view Talker_;
  TSlot* Slot_ = nullptr;
};

}  // namespace tavgps
