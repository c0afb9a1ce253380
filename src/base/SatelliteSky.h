#pragma once
// The satellites in view, kept per talker: each talker's GSV cycles replace only its own
// satellites, and the satellites in view are those of every talker one after another, in the
// order the talkers were first heard. A receiver of NMEA 4.10 and later sends one cycle per
// signal (L1, then L5...): a talker's cycles are kept per signal id, and a satellite is one
// entry, in view while the last cycle of any of its signals lists it.
//
// Storage is fixed inside the record, so no satellite costs an allocation. An entry never
// moves: a satellite keeps its address while it is in view, and one that leaves and comes back
// (its signals' next cycles) takes its old entry again. Only when none of a talker's
// satellites is left in view does its list start again from its first entry.
//
// Reading the sky (the component, the tools, a gpsd-style writer): iterate it for pointers to
// the satellites in view; each gives its System (a TGnssSystem value, SystemName for its
// text), SatelliteNumber (the number within its system, gpsd's svid), PseudoRandomCode (the
// number as its sentence sent it), Elevation, Azimuth, Used, and its signals in id order
// through SignalCount and SignalAt (id 0: a sentence without a signal id). Used is settled by
// the reads (iteration, operator[]): a pointer kept from an earlier read shows the flag as of
// the latest read of the sky.
#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

namespace tavgps {

// The satellite systems, numbered as the NMEA 4.11 system id where it has one.
enum TGnssSystem : std::uint8_t {
  gsUnknown = 0,
  gsGPS = 1,
  gsGLONASS = 2,
  gsGalileo = 3,
  gsBeiDou = 4,
  gsQZSS = 5,
  gsNavIC = 6,
  gsSBAS = 7,
};
constexpr std::size_t GnssSystemCount = 8;

// "GPS", "SBAS", "GLONASS", "Galileo", "BeiDou", "QZSS", "NavIC"; empty when not known.
std::string_view SystemName(std::uint8_t system);

struct TSignal {
  std::int32_t SignalId = 0;
  std::int32_t SignalToNoiseRatio = 0;
};

struct TSatellite {
  // NMEA 4.11 signal ids are one hexadecimal digit.
  static constexpr std::size_t MaxSignals = 16;

  std::int32_t PseudoRandomCode = 0;  // the number as its GSV sent it
  std::int32_t Azimuth = 0;
  std::int32_t Elevation = 0;
  std::int32_t SignalToNoiseRatio = 0;  // the strongest of its signals
  char Talker[3] = {};  // the two letters of the GSV that reported it ("GP", "GL"...)
  bool Used = false;    // in the set of satellites used of the last GSA set
  std::uint8_t System = gsUnknown;
  std::int32_t SatelliteNumber = 0;  // within its system
  std::uint16_t Signals = 0;         // bit n: signal n's last cycle lists it
  // By signal id, for those listed, in dB-Hz: NMEA sends 0 to 99, held in a byte (beyond it,
  // the nearest), so a satellite takes 48 bytes.
  std::array<std::uint8_t, MaxSignals> SignalNoise{};

  std::string_view TalkerId() const { return std::string_view(Talker, Talker[0] ? 2 : 0); }
  std::size_t SignalCount() const { return static_cast<std::size_t>(__builtin_popcount(Signals)); }
  // The signal at that place in id order; index below SignalCount.
  TSignal SignalAt(std::size_t index) const;
};

class TSatelliteSky {
 public:
  static constexpr std::size_t MaxTalkers = 8;
  // Nine GSV sentences of four groups: the most one cycle can carry. A talker's satellites
  // beyond this (a cycle that never starts again) are dropped.
  static constexpr std::size_t MaxPerTalker = 36;
  static constexpr std::size_t MaxSystems = GnssSystemCount;
  static constexpr std::int32_t MaxUsedNumber = 255;
  // A talker's cadence is the shortest of its last few intervals between cycles, so one late
  // cycle does not stretch it.
  static constexpr std::size_t CadenceIntervals = 4;
  // A talker ages out when it missed this many of its own cycles.
  static constexpr std::int32_t MissedCycles = 3;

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
    // On to the next entry in view.
    void Settle() {
      while (Slot_ < MaxTalkers) {
        const TSlot& slot = Sky_->Slots_[Slot_];
        while (Index_ < slot.Count && slot.Satellites[Index_].Signals == 0) ++Index_;
        if (Index_ < slot.Count) return;
        ++Slot_;
        Index_ = 0;
      }
    }
    const TSatelliteSky* Sky_ = nullptr;
    std::size_t Slot_ = MaxTalkers;
    std::size_t Index_ = 0;
  };

  TIterator begin() const {
    SettleUsed();
    return TIterator(this, 0);
  }
  TIterator end() const { return TIterator(this, MaxTalkers); }
  std::size_t size() const;
  bool empty() const { return size() == 0; }
  // The satellite at that place of the satellites in view; null past the end.
  const TSatellite* operator[](std::size_t index) const;
  std::size_t CountOf(std::string_view talker) const;

  // A satellite of a sentence, as its decoder read it; the first four in TSatellite's order, so
  // that they are copied together.
  struct TReport {
    std::int32_t PseudoRandomCode = 0;
    std::int32_t Azimuth = 0;
    std::int32_t Elevation = 0;
    std::int32_t SignalToNoiseRatio = 0;
    std::uint8_t System = gsUnknown;
    std::int32_t SatelliteNumber = 0;
    bool HasPlace = false;  // elevation and azimuth were sent
  };

  class TTalkerList;
  // The list of one talker, found (or given a free slot) once for all the satellites of a
  // sentence.
  inline TTalkerList ListOf(std::string_view talker);

  // The UTC time of the latest sentence that carried one, in milliseconds from midnight (taken
  // modulo a day). A talker that missed MissedCycles of its own GSV cadence (the time between
  // its cycles), and was not heard for more than the age limit either, loses its satellites; a
  // talker heard only once goes by the slowest cadence of the others, and while no talker's
  // cadence is known nothing ages. A time that went back (more than half a day "ahead")
  // restarts the count instead. The limit 0 keeps them for ever.
  void NoteTime(std::int64_t millisecondOfDay);
  void SetAgeLimit(std::int32_t milliseconds) {
    AgeLimit_ = milliseconds;
    Settled_ = false;
  }

  // The set of satellites used. Sentence is the running number of the decoded sentence: a GSA
  // right after another one adds to that one's set, any other starts a new set. Satellites are
  // named by system and number within it.
  void BeginUsedSet(std::uint32_t sentence);
  void MarkUsed(std::uint8_t system, std::int32_t number) {
    if (system < MaxSystems && number > 0 && number <= MaxUsedNumber) {
      Used_[system].set(static_cast<std::size_t>(number));
      UsedSystems_ = static_cast<std::uint8_t>(UsedSystems_ | 1u << system);
      UsedDoubt_ |= SetChanged;
    }
  }
  // Every satellite's Used follows the present set from the next read of the sky on (its
  // iteration, operator[], a list's next change). A receiver sends one GSA per system in a row,
  // each changing the set: the flags are set once the run is over, not again after each GSA.
  void RefreshUsed() { UsedPending_ = true; }
  bool IsUsed(std::uint8_t system, std::int32_t number) const {
    return system < MaxSystems && number > 0 && number <= MaxUsedNumber &&
           Used_[system].test(static_cast<std::size_t>(number));
  }

 private:
  struct TSlot {
    char Talker[3] = {};
    std::size_t Count = 0;   // entries taken, some perhaps out of view
    std::size_t InView = 0;  // of those, the ones a signal lists
    // Entries written since the slot was taken, those beyond Count too: each keeps its
    // satellite's name and Used flag, so the satellite that takes its entry again (a receiver
    // lists its satellites in the same order cycle after cycle) only has its report copied.
    std::size_t Named = 0;
    std::uint16_t Signals = 0;  // the signals of its entries
    std::optional<std::int32_t> HeardAt;
    std::optional<std::int32_t> CycleAt;  // when a cycle last started
    std::array<std::int32_t, CadenceIntervals> Intervals{};  // 0: not seen
    std::size_t NextInterval = 0;
    std::int32_t Cadence = 0;  // the shortest of them, 0 when none was seen
    // Every system an entry of this list has had (bit n for system n < 32): RefreshUsed passes
    // over the lists without a system whose used set changed.
    std::uint32_t Systems = 0;
    std::array<TSatellite, MaxPerTalker> Satellites{};
    // The first Distinct entries name different satellites, so one of them that names a
    // satellite is the entry a search would find for it. Never beyond Count.
    std::size_t Distinct = 0;
    // The signal of the latest cycle started while the list had several, and of the one
    // before it.
    std::uint8_t Current = 0;
    std::uint8_t Previous = 0;
    // Per signal, how many satellites its list gave since its cycle started, and the entry of
    // each: a receiver lists a talker's satellites in the same order for every signal and
    // every cycle, so the entry at a satellite's place in the previous list of its signal, or
    // in this cycle's list before it, is the one to look at first.
    std::array<std::uint8_t, TSatellite::MaxSignals> Listed{};
    std::array<std::array<std::uint8_t, MaxPerTalker>, TSatellite::MaxSignals> Order =
        InOrder();
  };
  // Each signal's list as the entries stand: the order of a list of one signal.
  static constexpr std::array<std::array<std::uint8_t, MaxPerTalker>, TSatellite::MaxSignals>
  InOrder() {
    std::array<std::array<std::uint8_t, MaxPerTalker>, TSatellite::MaxSignals> order{};
    for (auto& signal : order) {
      for (std::size_t i = 0; i < MaxPerTalker; ++i) signal[i] = static_cast<std::uint8_t>(i);
    }
    return order;
  }
  // Inline: every GSV finds its talker's slot.
  TSlot* Find(std::string_view talker) {
    if (talker.size() != 2 || talker[0] == '\0') return nullptr;
    for (TSlot& slot : Slots_) {
      if (slot.Talker[0] == talker[0] && slot.Talker[1] == talker[1]) return &slot;
    }
    return nullptr;
  }
  const TSlot* Find(std::string_view talker) const {
    return const_cast<TSatelliteSky*>(this)->Find(talker);
  }
  TSlot* FindOrTake(std::string_view talker);
  void StartCycle(TSlot& slot, unsigned signal);
  // The cycle of one of the talker's signals: out of line, so that the start of a list of one
  // signal, mostly all there is, costs only its own few instructions.
  [[gnu::noinline]] static void StartOneOfSeveral(TSlot& slot, unsigned signal);
  void NoteCycle(TSlot& slot);
  TSatellite* Place(TSlot& slot, const TReport& report);
  // An empty list takes its first entry: unless it was heard at the time noted, the time noted
  // again may age it.
  void Filling(const TSlot& slot) {
    if (slot.HeardAt != Now_) Settled_ = false;
  }
  static void Empty(TSlot& slot) {
    slot.Count = 0;
    slot.InView = 0;
    slot.Signals = 0;
    slot.Distinct = 0;
  }

  // How Append knows the satellite its entry held again: by its name (System and
  // SatelliteNumber), or by its PseudoRandomCode when the list names its numbers one way
  // (Name fills in the name, and is only called when the entry held another satellite).
  struct TNamed {
    static constexpr bool ByCode = false;
    void operator()(TReport&) const {}
  };

  // Inline, so that a satellite just read goes to its place from registers.
  template <class Name>
  const TSatellite* Append(TSlot& slot, unsigned signal, TReport& value, Name name) {
    const auto bit = static_cast<std::uint16_t>(1u << signal);
    slot.Signals |= bit;
    // A list of this signal alone, with no entry out of view, has no entry to find again: the
    // satellite goes after the others, as a receiver of one signal always had it.
    if (__builtin_expect((slot.Signals & ~bit) == 0 && slot.Count == slot.InView, 1)) {
      if (slot.Count == MaxPerTalker) return nullptr;
      if (slot.Count == 0) Filling(slot);
      TSatellite& stored = slot.Satellites[slot.Count++];
      if (slot.Count <= slot.Named &&
          (Name::ByCode ? stored.PseudoRandomCode == value.PseudoRandomCode
                        : stored.SatelliteNumber == value.SatelliteNumber &&
                              stored.System == value.System)) {
        return Again(slot, stored, bit, signal, value);
      }
      if (slot.Count > slot.Named) slot.Named = slot.Count;
      name(value);
      return Fresh(slot, stored, bit, signal, value);
    }
    TSatellite* stored = nullptr;
    const std::size_t listed = slot.Listed[signal];
    if (listed < MaxPerTalker) {
      std::uint8_t& place = slot.Order[signal][listed];
      const std::uint8_t own = place;
      stored = Predicted<Name>(slot, own, value);
      if (stored == nullptr && signal == slot.Current) {
        const std::uint8_t before = slot.Order[slot.Previous][listed];
        if (before != own && (stored = Predicted<Name>(slot, before, value)) != nullptr) {
          place = before;
        }
      }
      slot.Listed[signal] = static_cast<std::uint8_t>(listed + 1);
    }
    if (stored == nullptr) {
      name(value);
      stored = Place(slot, value);
      if (stored == nullptr) return nullptr;
      if (listed < MaxPerTalker) {
        slot.Order[signal][listed] = static_cast<std::uint8_t>(stored - slot.Satellites.data());
      }
    } else if (stored->Signals == 0) {
      // The name a search would have compared: the entry's.
      value.System = stored->System;
      value.SatelliteNumber = stored->SatelliteNumber;
    }
    if (stored->Signals == 0) return Fresh(slot, *stored, bit, signal, value);
    // Another signal of a satellite in view: its place if sent, the strongest signal.
    stored->PseudoRandomCode = value.PseudoRandomCode;
    if (value.HasPlace) {
      stored->Elevation = value.Elevation;
      stored->Azimuth = value.Azimuth;
    }
    const std::uint8_t noise = Narrow(value.SignalToNoiseRatio);
    stored->SignalNoise[signal] = noise;
    if (stored->Signals & bit) {
      stored->SignalToNoiseRatio = Strongest(*stored);
    } else {
      // The strongest of its signals is its SNR as a byte holds it (one signal's SNR is kept
      // as sent): a new signal's can only raise it.
      stored->Signals |= bit;
      stored->SignalToNoiseRatio = std::max(Narrow(stored->SignalToNoiseRatio), noise);
    }
    return stored;
  }
  // The entry at index when it holds the satellite of value and a search would find it there;
  // null otherwise.
  template <class Name>
  TSatellite* Predicted(TSlot& slot, std::size_t index, const TReport& value) {
    if (index >= slot.Distinct) {
      if (index >= slot.Count) return nullptr;
      ExtendDistinct(slot);
      if (index >= slot.Distinct) return nullptr;
    }
    TSatellite& s = slot.Satellites[index];
    const bool same = Name::ByCode ? s.PseudoRandomCode == value.PseudoRandomCode
                                   : s.SatelliteNumber == value.SatelliteNumber &&
                                         s.System == value.System;
    return same ? &s : nullptr;
  }
  static void ExtendDistinct(TSlot& slot);
  // The number as sent, the place and the SNR: what every report of a satellite in view sets.
  static void TakeReport(TSatellite& stored, const TReport& value) {
    stored.PseudoRandomCode = value.PseudoRandomCode;
    stored.Azimuth = value.Azimuth;
    stored.Elevation = value.Elevation;
    stored.SignalToNoiseRatio = value.SignalToNoiseRatio;
  }
  // A satellite new to the list, or back in view: everything as this sentence says.
  const TSatellite* Fresh(TSlot& slot, TSatellite& stored, std::uint16_t bit, unsigned signal,
                          const TReport& value) {
    TakeReport(stored, value);
    stored.Talker[0] = slot.Talker[0];
    stored.Talker[1] = slot.Talker[1];
    stored.Talker[2] = '\0';
    stored.System = value.System;
    if (value.System < 32) slot.Systems |= 1u << value.System;
    stored.SatelliteNumber = value.SatelliteNumber;
    stored.Used = IsUsed(value.System, value.SatelliteNumber);
    // A flag taken from a set not yet in force may stay when the set goes back to the one in
    // force before the next read: the flags that Again keeps are no longer sure.
    if (UsedDoubt_ & SetChanged) UsedDoubt_ |= FlagsUnsure;
    stored.SignalNoise[signal] = Narrow(value.SignalToNoiseRatio);
    stored.Signals = bit;
    ++slot.InView;
    return &stored;
  }
  // The satellite its entry held, back in view: the name, talker and Used flag it keeps are as
  // Fresh would write them.
  const TSatellite* Again(TSlot& slot, TSatellite& stored, std::uint16_t bit, unsigned signal,
                          const TReport& value) {
    TakeReport(stored, value);
    if (UsedDoubt_ != 0) {
      stored.Used = IsUsed(stored.System, stored.SatelliteNumber);
      if (UsedDoubt_ & SetChanged) UsedDoubt_ |= FlagsUnsure;
    }
    stored.SignalNoise[signal] = Narrow(value.SignalToNoiseRatio);
    stored.Signals = bit;
    ++slot.InView;
    return &stored;
  }
  static std::int32_t Strongest(const TSatellite& s);
  static std::uint8_t Narrow(std::int32_t snr) {
    // One comparison for what NMEA sends.
    if (static_cast<std::uint32_t>(snr) <= 255) return static_cast<std::uint8_t>(snr);
    return snr < 0 ? 0 : 255;
  }

  void SettleUsed() const {
    if (UsedPending_) ApplyUsed();
  }
  void ApplyUsed() const;

  // Mutable for the used flags only, which a read settles (SettleUsed).
  mutable std::array<TSlot, MaxTalkers> Slots_{};
  // The slots ever taken are the first ones (a talker takes the first free slot): the rest
  // hold nothing, and what passes over every slot for each sentence stops before them.
  std::size_t Taken_ = 0;
  std::array<std::bitset<MaxUsedNumber + 1>, MaxSystems> Used_{};
  // The set every satellite's Used was last set from.
  mutable std::array<std::bitset<MaxUsedNumber + 1>, MaxSystems> MarkedFrom_{};
  // The systems with a satellite in each: only those sets are compared.
  std::uint8_t UsedSystems_ = 0;
  mutable std::uint8_t MarkedSystems_ = 0;
  mutable bool UsedPending_ = false;  // the set changed since the flags were last set
  // Whether a kept flag may differ from the present set: it changed since the flags were last
  // set (SetChanged), or a flag was taken from a set that was not in force (FlagsUnsure, for
  // good).
  static constexpr std::uint8_t SetChanged = 1, FlagsUnsure = 2;
  mutable std::uint8_t UsedDoubt_ = 0;
  std::optional<std::uint32_t> LastUsedSentence_;
  std::optional<std::int32_t> Now_;
  std::int32_t AgeLimit_ = 0;
  // NoteTime(*Now_) would change nothing: every sentence of an epoch notes its time, and the
  // sky mostly changes between them only by lists heard at that time. Cleared by what else
  // ageing looks at: a taken slot, a changed cadence or age limit, a list not heard then that
  // takes an entry.
  bool Settled_ = false;
};

// One talker's satellites. A handler run between two calls may have changed the sky (a
// sentence of its own that aged the talker away): the slot is checked each time and found
// again when it no longer holds the talker.
class TSatelliteSky::TTalkerList {
  template <class Name>
  struct TByCode {
    static constexpr bool ByCode = true;
    void operator()(TReport& report) const { Named(report); }
    Name Named;
  };

 public:
  // A GSV sentence numbered 1 of that signal (0 for a sentence without a signal id): the
  // satellites that signal listed leave it; those no other signal lists leave the sky.
  void StartCycle(unsigned signal) {
    if (TSlot* slot = Slot()) Sky_.StartCycle(*slot, signal);
  }
  // A GSV sentence of the talker arrived: its satellites are fresh as of the last time noted.
  void Heard() {
    if (TSlot* slot = Slot()) slot->HeardAt = Sky_.Now_;
  }
  // Both for one GSV sentence, the slot looked for once: StartCycle when the sentence starts a
  // cycle, then Heard.
  void Heard(bool startsCycle, unsigned signal) {
    if (TSlot* slot = Slot()) {
      if (startsCycle) Sky_.StartCycle(*slot, signal);
      slot->HeardAt = Sky_.Now_;
    }
  }
  // Lists a satellite for that signal: after the talker's others when it is new, in its entry
  // when it is in view (or was, and no other took its entry since), and marks it used from the
  // present set. The stored object, or null when there is no room.
  const TSatellite* Append(unsigned signal, TReport value) {
    TSlot* slot = Slot();
    return slot && signal < TSatellite::MaxSignals
               ? Sky_.Append(*slot, signal, value, TNamed{})
               : nullptr;
  }
  // The same for a report whose System and SatelliteNumber name(report) fills in. A list is to
  // name its numbers one way (as a talker's sentences do): a number it named before names the
  // same satellite again, without a call.
  template <class Name>
  const TSatellite* AppendNumbered(unsigned signal, TReport& value, Name name) {
    TSlot* slot = Slot();
    if (slot == nullptr || signal >= TSatellite::MaxSignals) return nullptr;
    return Sky_.Append(*slot, signal, value, TByCode<Name>{name});
  }

 private:
  friend class TSatelliteSky;
  TTalkerList(TSatelliteSky& sky, std::string_view talker)
      : Sky_(sky),
        Talker_(talker),
        Letters_(LettersOf(talker.size() == 2 ? talker.data() : "\0")) {}
  TSlot* Slot() {
    // An entry found again keeps its flag, and the stored satellite goes to a handler.
    Sky_.SettleUsed();
    // The slot's two letters compared as one pair: this runs for every satellite. A talker of
    // another length has no slot, and the pair of an empty slot is no talker's.
    if (Slot_ == nullptr || LettersOf(Slot_->Talker) != Letters_) {
      Slot_ = Sky_.FindOrTake(Talker_);
    }
    return Slot_;
  }
  static std::uint16_t LettersOf(const char* talker) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(talker[0]) |
                                      static_cast<unsigned char>(talker[1]) << 8);
  }

  TSatelliteSky& Sky_;
  std::string_view Talker_;
  std::uint16_t Letters_;
  TSlot* Slot_ = nullptr;
};

// A talker heard before has its slot at once; a new one takes one when its list is first used.
inline TSatelliteSky::TTalkerList TSatelliteSky::ListOf(std::string_view talker) {
  TTalkerList list(*this, talker);
  list.Slot_ = Find(talker);
  return list;
}

}  // namespace tavgps
