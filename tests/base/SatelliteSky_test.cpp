// The sky through its own interface, as the decoders and the writers of other formats use it:
// entries that never move, lists per signal, the read side (iteration, index, signals in id
// order) skipping what is out of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <random>
#include <string>
#include <vector>

#include "base/SatelliteSky.h"

namespace tavgps::test {
namespace {

TSatelliteSky::TReport Report(std::uint8_t system, std::int32_t number, std::int32_t snr) {
  TSatelliteSky::TReport r;
  r.PseudoRandomCode = number;
  r.System = system;
  r.SatelliteNumber = number;
  r.Elevation = 10;
  r.Azimuth = 20;
  r.SignalToNoiseRatio = snr;
  r.HasPlace = true;
  return r;
}

std::vector<std::int32_t> Numbers(const TSatelliteSky& sky) {
  std::vector<std::int32_t> out;
  for (const TSatellite* s : sky) out.push_back(s->SatelliteNumber);
  return out;
}

TEST(SatelliteSky, AFullListTakesTheEntryOfASatelliteOutOfView) {
  TSatelliteSky sky;
  auto list = sky.ListOf("GP");
  // Signal 1 lists them all, signal 2 only the first, so signal 1's next cycle leaves holes.
  list.StartCycle(1);
  std::vector<const TSatellite*> entries;
  for (int n = 1; n <= static_cast<int>(TSatelliteSky::MaxPerTalker); ++n) {
    entries.push_back(list.Append(1, Report(gsGPS, n, 30)));
  }
  list.StartCycle(2);
  list.Append(2, Report(gsGPS, 1, 40));
  list.StartCycle(1);
  EXPECT_EQ(Numbers(sky), (std::vector<std::int32_t>{1}));
  ASSERT_EQ(sky.size(), 1u);
  EXPECT_EQ(sky[0], entries[0]);
  EXPECT_EQ(sky[1], nullptr);
  EXPECT_EQ(sky[0]->SignalToNoiseRatio, 40) << "signal 2 alone is left";
  // Back in view in its own entry; a new one in the first entry out of view.
  EXPECT_EQ(list.Append(1, Report(gsGPS, 7, 31)), entries[6]);
  EXPECT_EQ(list.Append(1, Report(gsSBAS, 131, 32)), entries[1]);
  EXPECT_EQ(Numbers(sky), (std::vector<std::int32_t>{1, 131, 7}));
  EXPECT_EQ(sky.CountOf("GP"), 3u);
  EXPECT_EQ(sky[1]->System, gsSBAS);
  EXPECT_EQ(sky[1]->SignalCount(), 1u);
  EXPECT_EQ(sky[1]->SignalAt(0).SignalId, 1);
  EXPECT_EQ(sky[1]->SignalAt(0).SignalToNoiseRatio, 32);
  // A signal id beyond the sixteen is none.
  EXPECT_EQ(list.Append(16, Report(gsGPS, 9, 30)), nullptr);
}

TEST(SatelliteSky, SignalsComeInIdOrderWithTheStrongestAsTheSatellites) {
  TSatelliteSky sky;
  auto list = sky.ListOf("GA");
  for (const unsigned signal : {7u, 1u, 15u, 0u}) {
    list.StartCycle(signal);
    list.Append(signal, Report(gsGalileo, 3, static_cast<std::int32_t>(20 + signal)));
  }
  const TSatellite* s = sky[0];
  ASSERT_EQ(s->SignalCount(), 4u);
  std::vector<std::int32_t> ids;
  for (std::size_t i = 0; i < s->SignalCount(); ++i) ids.push_back(s->SignalAt(i).SignalId);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 1, 7, 15}));
  EXPECT_EQ(s->SignalAt(3).SignalToNoiseRatio, 35);
  EXPECT_EQ(s->SignalToNoiseRatio, 35);
  EXPECT_EQ(s->SignalAt(4).SignalId, 0) << "past the last: an empty signal";
  list.StartCycle(15);
  EXPECT_EQ(s->SignalToNoiseRatio, 27);
}

// Every field a reader sees of the satellites in view, in their order.
std::vector<std::string> Everything(const TSatelliteSky& sky) {
  std::vector<std::string> out;
  for (const TSatellite* s : sky) {
    std::string line = std::string(s->TalkerId()) + " " + std::to_string(s->System) + ":" +
                       std::to_string(s->SatelliteNumber) + " prn " +
                       std::to_string(s->PseudoRandomCode) + " el " +
                       std::to_string(s->Elevation) + " az " + std::to_string(s->Azimuth) +
                       " snr " + std::to_string(s->SignalToNoiseRatio) +
                       (s->Used ? " used" : "") + " signals";
    for (std::size_t i = 0; i < s->SignalCount(); ++i) {
      line += " " + std::to_string(s->SignalAt(i).SignalId) + "/" +
              std::to_string(s->SignalAt(i).SignalToNoiseRatio);
    }
    out.push_back(line);
  }
  return out;
}

// A list names its numbers as a combined talker does: GPS up to 32, GLONASS from 65.
void NameByNumber(TSatelliteSky::TReport& r) {
  r.System = r.PseudoRandomCode > 64 ? gsGLONASS : gsGPS;
  r.SatelliteNumber = r.PseudoRandomCode > 64 ? r.PseudoRandomCode - 64 : r.PseudoRandomCode;
}

// A satellite that takes its entry again (the same place in a list of one signal, cycle after
// cycle) is stored exactly as one stored in a sky that never held it: every field, the used
// flag whatever the set did in between, through both ways of naming it.
TEST(SatelliteSky, ASatelliteInItsEntryAgainIsStoredAsANewOne) {
  struct TStep {
    std::vector<std::int32_t> Cycle;  // numbers of one cycle of signal 1, when not empty
    std::vector<std::int32_t> Used;   // else a used set of GPS numbers...
    bool Refresh = true;              // ...put in force, or only marked
  };
  struct TCase {
    const char* Name;
    std::vector<TStep> Before;
    std::vector<std::int32_t> Last;
  };
  const std::vector<TCase> cases = {
      {"the same order", {{{1, 2, 3}, {}}, {{1, 2, 3}, {}}}, {1, 2, 3}},
      {"a set between cycles", {{{}, {2}}, {{1, 2, 3}, {}}, {{}, {3}}}, {1, 2, 3}},
      {"a set not in force while a cycle is stored, then the old one again",
       {{{}, {2}}, {{1, 2, 3}, {}}, {{}, {3}, false}, {{1, 2, 3}, {}}, {{}, {2}}},
       {1, 2, 3}},
      {"a set marked, not in force, as the last cycle comes",
       {{{}, {2}}, {{1, 2, 3}, {}}, {{}, {1, 3}, false}},
       {1, 2, 3}},
      {"another order", {{{1, 2, 3}, {}}}, {2, 1, 3, 4}},
      {"the same number of another system", {{{1, 2, 65}, {}}}, {65, 2, 1}},
      {"entries out of view take a set, then come back",
       {{{1, 2, 3, 4}, {}}, {{1, 2}, {}}, {{}, {4}}},
       {1, 2, 3, 4}},
      {"a longer list after a shorter one", {{{1}, {}}, {{}, {5}}}, {1, 5, 6}},
  };
  for (const bool numbered : {false, true}) {
    for (const TCase& c : cases) {
      std::int32_t place = 0;
      // Each report has a place and SNR of its own, so none is left from an earlier cycle.
      const auto feed = [&](TSatelliteSky& sky, const std::vector<std::int32_t>& cycle) {
        auto list = sky.ListOf("GN");
        list.StartCycle(1);
        for (const std::int32_t n : cycle) {
          TSatelliteSky::TReport r;
          r.PseudoRandomCode = n;
          r.Elevation = ++place;
          r.Azimuth = ++place;
          r.SignalToNoiseRatio = ++place % 90;
          r.HasPlace = true;
          if (numbered) {
            list.AppendNumbered(1, r, NameByNumber);
          } else {
            NameByNumber(r);
            list.Append(1, r);
          }
        }
      };
      const auto use = [](TSatelliteSky& sky, const TStep& step, std::uint32_t sentence) {
        sky.BeginUsedSet(sentence);
        for (const std::int32_t n : step.Used) sky.MarkUsed(gsGPS, n);
        if (step.Refresh) sky.RefreshUsed();
      };
      TSatelliteSky again;
      std::uint32_t sentence = 0;
      const TStep* lastSet = nullptr;
      for (const TStep& step : c.Before) {
        sentence += 2;
        if (!step.Cycle.empty()) {
          feed(again, step.Cycle);
        } else {
          use(again, step, sentence);
          lastSet = &step;
        }
      }
      const std::int32_t lastPlace = place;
      feed(again, c.Last);
      TSatelliteSky fresh;
      if (lastSet != nullptr) use(fresh, *lastSet, 1);
      place = lastPlace;
      feed(fresh, c.Last);
      EXPECT_EQ(Everything(again), Everything(fresh)) << c.Name << (numbered ? ", numbered" : "");
      if (lastSet != nullptr && !lastSet->Refresh) {
        // The set comes into force at the next read alike.
        again.RefreshUsed();
        fresh.RefreshUsed();
        EXPECT_EQ(Everything(again), Everything(fresh)) << c.Name << ", in force";
      }
    }
  }
}

// The cadence is the shortest of the last four intervals between cycles: a short one goes on
// counting until four others came after it, however steady they are.
TEST(SatelliteSky, ACadenceIsTheShortestOfTheLastFourIntervals) {
  const auto ageAfter = [](const std::vector<std::int32_t>& intervals) {
    TSatelliteSky sky;
    sky.SetAgeLimit(100);
    std::int32_t now = 0;
    const auto cycle = [&sky, &now] {
      sky.NoteTime(now);
      auto list = sky.ListOf("GP");
      list.StartCycle(1);
      list.Heard();
      list.Append(1, Report(gsGPS, 5, 30));
    };
    cycle();
    for (const std::int32_t interval : intervals) {
      now += interval;
      cycle();
    }
    // Gone once three cadences passed after the last cycle: the first time it is, in seconds.
    for (std::int32_t waited = 1000;; waited += 1000) {
      sky.NoteTime(now + waited);
      if (sky.empty()) return waited / 1000;
    }
  };
  EXPECT_EQ(ageAfter({10000, 10000, 10000, 10000}), 31);
  EXPECT_EQ(ageAfter({10000, 2000, 10000, 10000}), 7);
  EXPECT_EQ(ageAfter({10000, 2000, 10000, 10000, 10000}), 7);
  EXPECT_EQ(ageAfter({10000, 2000, 10000, 10000, 10000, 10000}), 31);
  EXPECT_EQ(ageAfter({2000, 2000, 2000, 2000, 2000, 10000, 10000, 10000}), 7);
  EXPECT_EQ(ageAfter({2000, 2000, 2000, 2000, 2000, 10000, 10000, 10000, 10000}), 31);
  // The interval of the cadence in place of a longer one: the longer one is gone.
  EXPECT_EQ(ageAfter({10000, 2000, 2000, 2000, 2000, 20000, 20000, 20000}), 7);
  EXPECT_EQ(ageAfter({10000, 2000, 2000, 2000, 2000, 20000, 20000, 20000, 20000}), 61);
}

// A talker's cycle at the time noted last: started, heard, its satellites listed.
void Cycle(TSatelliteSky& sky, std::string_view talker, const std::vector<std::int32_t>& numbers) {
  auto list = sky.ListOf(talker);
  list.Heard(true, 1);
  for (const std::int32_t n : numbers) list.Append(1, Report(gsGPS, n, 30));
}

// The same time noted again must age what changed since it was first noted, as a new time
// would: each case changes what ageing looks at between two notes of one time.
TEST(SatelliteSky, TheSameTimeAgainAgesWhatChangedSinceItWasNoted) {
  struct TCase {
    const char* Name;
    std::function<void(TSatelliteSky&)> Before;   // ends with Time noted
    std::function<void(TSatelliteSky&)> Between;  // before Time is noted again
    std::int32_t Time;
    std::string_view Talker;
    std::size_t Left;  // the talker's satellites after that, fewer than before it if it ages
  };
  // GP every second from 100 s on, then not heard until 110 s; noted at 110 s, GP is gone
  // with a limit below 7 s.
  const auto steadyGP = [](TSatelliteSky& sky) {
    for (std::int32_t t = 100000; t <= 103000; t += 1000) {
      sky.NoteTime(t);
      Cycle(sky, "GP", {1, 2});
    }
    sky.NoteTime(110000);
  };
  const std::vector<TCase> cases = {
      {"a lower age limit", [&](TSatelliteSky& sky) { steadyGP(sky); },
       [](TSatelliteSky& sky) { sky.SetAgeLimit(1500); }, 110000, "GP", 0},
      {"a list not heard then takes an entry",
       [&](TSatelliteSky& sky) {
         sky.SetAgeLimit(1500);
         steadyGP(sky);
       },
       [](TSatelliteSky& sky) { sky.ListOf("GP").Append(1, Report(gsGPS, 3, 30)); }, 110000,
       "GP", 0},
      {"a list heard then takes an entry",
       [&](TSatelliteSky& sky) {
         sky.SetAgeLimit(1500);
         steadyGP(sky);
       },
       [](TSatelliteSky& sky) { Cycle(sky, "GP", {3}); }, 110000, "GP", 1},
      {"another talker's first cadence",
       [](TSatelliteSky& sky) {
         // GP is heard once, and nothing ages while no cadence is known.
         sky.SetAgeLimit(1000);
         sky.NoteTime(100000);
         Cycle(sky, "GP", {1, 2});
         sky.NoteTime(106000);
         Cycle(sky, "GL", {65});
         sky.NoteTime(107000);
       },
       [](TSatelliteSky& sky) { Cycle(sky, "GL", {65}); }, 107000, "GP", 0},
      {"a talker's slot taken by another, with its cadence",
       [](TSatelliteSky& sky) {
         // All eight slots taken; XX's (the first, out of view) holds the slowest cadence, by
         // which YY, heard once, is kept.
         sky.SetAgeLimit(1000);
         sky.NoteTime(100000);
         Cycle(sky, "XX", {1});
         sky.NoteTime(110000);
         Cycle(sky, "XX", {});
         Cycle(sky, "YY", {2});
         Cycle(sky, "WW", {3});
         for (const char* filler : {"F1", "F2", "F3", "F4", "F5"}) sky.ListOf(filler).Heard();
         sky.NoteTime(111000);
         Cycle(sky, "WW", {3});
         sky.NoteTime(116000);
       },
       [](TSatelliteSky& sky) { sky.ListOf("ZZ").Heard(); }, 116000, "YY", 0},
  };
  for (const TCase& c : cases) {
    TSatelliteSky sky;
    c.Before(sky);
    c.Between(sky);
    const std::size_t before = sky.CountOf(c.Talker);
    EXPECT_GT(before, 0u) << c.Name;
    sky.NoteTime(c.Time);
    EXPECT_EQ(sky.CountOf(c.Talker), c.Left) << c.Name;
    // A day later is the same time of day.
    sky.NoteTime(c.Time + 86400000);
    EXPECT_EQ(sky.CountOf(c.Talker), c.Left) << c.Name;
  }
}

// Any mix of notes, cycles, lists changed without being heard, limits and used sets: a sky
// whose age limit is set again before each note, which has it age in full, and one without
// must read alike after every step.
TEST(SatelliteSky, NotingATimeAgainReadsAsAgeingInFull) {
  const char* const talkers[] = {"GP", "GL", "GA", "GB", "GQ", "GI", "GN", "BD", "QZ", "PQ"};
  const std::int32_t gaps[] = {0, 0, 0, 0, 500, 1000, 1000, 3000, 7000};
  const std::int32_t limits[] = {0, 1000, 2500, 6000};
  std::mt19937 random(21);
  for (int round = 0; round < 200; ++round) {
    TSatelliteSky sky, full;
    std::int32_t now = 100000, limit = 0;
    std::uint32_t sentence = 0;
    // Ten talkers, more than the slots, on odd rounds.
    const std::size_t talkerCount = round % 2 ? 10 : 4;
    for (int step = 0; step < 300; ++step) {
      const auto both = [&](const std::function<void(TSatelliteSky&)>& op) {
        op(sky);
        op(full);
      };
      const std::string_view talker = talkers[random() % talkerCount];
      const unsigned signal = random() % 3;
      std::vector<TSatelliteSky::TReport> reports(random() % 5);
      for (auto& r : reports) {
        r = Report(gsGPS, static_cast<std::int32_t>(1 + random() % 12),
                   static_cast<std::int32_t>(random() % 60));
      }
      const unsigned what = random() % 10;
      const bool starts = random() % 2;
      if (what < 4) {
        now += gaps[random() % (sizeof gaps / sizeof gaps[0])];
        full.SetAgeLimit(limit);
        both([&](TSatelliteSky& s) { s.NoteTime(now); });
      } else if (what < 7) {
        both([&](TSatelliteSky& s) {
          auto list = s.ListOf(talker);
          list.Heard(starts, signal);
          for (const auto& r : reports) list.Append(signal, r);
        });
      } else if (what == 7) {
        both([&](TSatelliteSky& s) {
          auto list = s.ListOf(talker);
          if (starts) list.StartCycle(signal);
          for (const auto& r : reports) list.Append(signal, r);
        });
      } else if (what == 8) {
        limit = limits[random() % (sizeof limits / sizeof limits[0])];
        both([&](TSatelliteSky& s) { s.SetAgeLimit(limit); });
      } else {
        sentence += 2;
        both([&](TSatelliteSky& s) {
          s.BeginUsedSet(sentence);
          for (const auto& r : reports) s.MarkUsed(r.System, r.SatelliteNumber);
          s.RefreshUsed();
        });
      }
      ASSERT_EQ(Everything(sky), Everything(full)) << "round " << round << " step " << step;
      for (const char* t : talkers) ASSERT_EQ(sky.CountOf(t), full.CountOf(t)) << t;
    }
  }
}

// The sky of lists of several signals as a search gives it: every satellite looked for among
// the talker's entries, the first with its name taken, a new one after them (or in the first
// entry out of view when there is no room). A talker whose lists are of one signal alone, with
// no entry out of view, has each satellite after the others.
class TSearchedSky {
 public:
  struct TEntry {
    std::int32_t Code = 0, Elevation = 0, Azimuth = 0, Snr = 0, Number = 0;
    std::uint8_t System = 0;
    std::uint16_t Signals = 0;
    std::array<std::uint8_t, 16> Noise{};
  };
  void StartCycle(const std::string& talker, unsigned signal) {
    TList& list = ListOf(talker);
    const auto bit = static_cast<std::uint16_t>(1u << signal);
    if ((list.Signals & ~bit) == 0) return Empty(list);
    list.Signals = static_cast<std::uint16_t>(list.Signals & ~bit);
    for (TEntry& e : list.Entries) {
      if ((e.Signals & bit) == 0) continue;
      e.Signals = static_cast<std::uint16_t>(e.Signals & ~bit);
      if (e.Signals != 0) e.Snr = Strongest(e);
    }
    if (InView(list) == 0) Empty(list);
  }
  // The index of the entry that took it, -1 for none.
  int Append(const std::string& talker, unsigned signal, const TSatelliteSky::TReport& r) {
    TList& list = ListOf(talker);
    const auto bit = static_cast<std::uint16_t>(1u << signal);
    list.Signals |= bit;
    int at = -1;
    if ((list.Signals & ~bit) == 0 && InView(list) == list.Entries.size()) {
      if (list.Entries.size() == TSatelliteSky::MaxPerTalker) return -1;
      list.Entries.emplace_back();
      at = static_cast<int>(list.Entries.size()) - 1;
    } else {
      for (std::size_t i = 0; i < list.Entries.size() && at < 0; ++i) {
        if (list.Entries[i].Number == r.SatelliteNumber && list.Entries[i].System == r.System) {
          at = static_cast<int>(i);
        }
      }
      if (at < 0 && list.Entries.size() < TSatelliteSky::MaxPerTalker) {
        list.Entries.emplace_back();
        at = static_cast<int>(list.Entries.size()) - 1;
      }
      for (std::size_t i = 0; i < list.Entries.size() && at < 0; ++i) {
        if (list.Entries[i].Signals == 0) at = static_cast<int>(i);
      }
      if (at < 0) return -1;
    }
    TEntry& e = list.Entries[static_cast<std::size_t>(at)];
    const auto narrow = static_cast<std::uint8_t>(std::clamp(r.SignalToNoiseRatio, 0, 255));
    const bool fresh = e.Signals == 0;
    if (fresh) {
      e = TEntry{r.PseudoRandomCode, r.Elevation, r.Azimuth, r.SignalToNoiseRatio,
                 r.SatelliteNumber, r.System, bit, {}};
    } else {
      e.Code = r.PseudoRandomCode;
      if (r.HasPlace) {
        e.Elevation = r.Elevation;
        e.Azimuth = r.Azimuth;
      }
      e.Signals |= bit;
    }
    e.Noise[signal] = narrow;
    if (!fresh) e.Snr = Strongest(e);
    return at;
  }
  // As Everything reads a sky, the used flags from used.
  std::vector<std::string> Everything(const std::set<std::int32_t>& used) const {
    std::vector<std::string> out;
    for (const TList& list : Lists_) {
      for (const TEntry& e : list.Entries) {
        if (e.Signals != 0) out.push_back(Line(list.Talker, e, used));
      }
    }
    return out;
  }
  std::string Line(const std::string& talker, const TEntry& e,
                   const std::set<std::int32_t>& used) const {
    std::string line = talker + " " + std::to_string(e.System) + ":" +
                       std::to_string(e.Number) + " prn " + std::to_string(e.Code) + " el " +
                       std::to_string(e.Elevation) + " az " + std::to_string(e.Azimuth) +
                       " snr " + std::to_string(e.Snr) +
                       (used.count(e.System * 1000 + e.Number) ? " used" : "") + " signals";
    for (unsigned id = 0; id < 16; ++id) {
      if (e.Signals >> id & 1u) {
        line += " " + std::to_string(id) + "/" + std::to_string(e.Noise[id]);
      }
    }
    return line;
  }
  const TEntry& At(const std::string& talker, int index) {
    return ListOf(talker).Entries[static_cast<std::size_t>(index)];
  }
  std::size_t CountOf(const std::string& talker) const {
    for (const TList& list : Lists_) {
      if (list.Talker == talker) return InView(list);
    }
    return 0;
  }

 private:
  struct TList {
    std::string Talker;
    std::uint16_t Signals = 0;
    std::vector<TEntry> Entries;
  };
  TList& ListOf(const std::string& talker) {
    for (TList& list : Lists_) {
      if (list.Talker == talker) return list;
    }
    Lists_.push_back(TList{talker, 0, {}});
    return Lists_.back();
  }
  static std::size_t InView(const TList& list) {
    std::size_t n = 0;
    for (const TEntry& e : list.Entries) n += e.Signals != 0;
    return n;
  }
  static void Empty(TList& list) {
    list.Signals = 0;
    list.Entries.clear();
  }
  static std::int32_t Strongest(const TEntry& e) {
    std::int32_t best = -1;
    for (unsigned id = 0; id < 16; ++id) {
      if (e.Signals >> id & 1u) best = std::max<std::int32_t>(best, e.Noise[id]);
    }
    return best;
  }
  std::vector<TList> Lists_;
};

// One talker's list of one signal in a cycle: its sentences of four satellites.
struct TSignalList {
  std::string Talker;
  unsigned Signal;
  std::vector<std::int32_t> Codes;
};

// Lists of further signals in the order of the first signal's (and of their own the cycle
// before) and in shapes that do not follow it: the sky must be the searched sky after every
// sentence, every satellite, signal, SNR and used flag, the counts, and the entry each
// satellite's report went to with what it held then.
TEST(SatelliteSky, ListsOfFurtherSignalsGiveWhatASearchGives) {
  // GPS 1-32, GLONASS 65-96 in GN lists, as NameByNumber names them.
  const std::vector<std::int32_t> gps = {2, 5, 6, 9, 11, 12, 17, 19, 20, 24, 25, 29, 31};
  const std::vector<std::int32_t> glonass = {65, 66, 72, 73, 80, 81};
  const auto without = [](std::vector<std::int32_t> v, std::size_t at) {
    v.erase(v.begin() + static_cast<std::ptrdiff_t>(at));
    return v;
  };
  const auto with = [](std::vector<std::int32_t> v, std::size_t at, std::int32_t code) {
    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), code);
    return v;
  };
  const auto reversed = [](std::vector<std::int32_t> v) {
    std::reverse(v.begin(), v.end());
    return v;
  };
  const auto steady = [&](std::vector<std::int32_t> l5) {
    return std::vector<TSignalList>{{"GP", 1, gps}, {"GP", 8, std::move(l5)}, {"GL", 1, glonass},
                                    {"GL", 3, glonass}};
  };
  struct TCase {
    const char* Name;
    std::vector<std::vector<TSignalList>> Epochs;  // each repeated three times unless last
  };
  const std::vector<TCase> cases = {
      {"the same satellites in the same order", {steady(gps)}},
      {"a subset in the first signal's order",
       {steady({5, 12, 19, 25, 29}), steady({5, 12, 19, 25, 29})}},
      {"reordered", {steady(gps), steady(reversed(gps)), steady(gps)}},
      {"one missing", {steady(gps), steady(without(gps, 4)), steady(gps)}},
      {"one extra", {steady(gps), steady(with(gps, 3, 7)), steady(with(gps, 13, 30)), steady(gps)}},
      {"one missing in the first signal's list",
       {steady(gps),
        {{"GP", 1, without(gps, 0)}, {"GP", 8, gps}, {"GL", 1, glonass}, {"GL", 3, glonass}},
        steady(gps)}},
      {"signals in another order",
       {{{"GP", 1, gps}, {"GP", 8, gps}, {"GP", 6, without(gps, 2)}},
        {{"GP", 1, gps}, {"GP", 6, without(gps, 2)}, {"GP", 8, gps}}}},
      {"a signal's list before the first signal's",
       {{{"GP", 8, without(gps, 5)}, {"GP", 1, gps}},
        {{"GP", 1, gps}, {"GP", 8, without(gps, 5)}},
        {{"GP", 8, without(gps, 5)}, {"GP", 1, gps}}}},
      {"a satellite twice in a list",
       {{{"GP", 1, with(gps, 4, 2)}, {"GP", 8, gps}}, {{"GP", 1, gps}, {"GP", 8, with(gps, 6, 9)}}}},
      {"a satellite twice, and a further signal's extra one after it",
       {{{"GP", 1, with(gps, 4, 2)}, {"GP", 8, with(gps, 0, 7)}}}},
      {"a further signal's list empty, then a satellite twice in both",
       {steady(gps), {{"GP", 1, gps}, {"GP", 8, {}}},
        {{"GP", 1, with(gps, 4, 2)}, {"GP", 8, with(gps, 4, 2)}}}},
      {"back to one signal and again two",
       {steady(gps), {{"GP", 1, gps}, {"GL", 1, glonass}}, steady(without(gps, 1))}},
      {"more satellites than entries",
       {{{"GP", 1, gps}, {"GP", 8, {1, 3, 4, 7, 8, 10, 13, 14, 15, 16, 18, 21, 22, 23, 26, 27,
                                    28, 30, 32, 2, 5, 6, 9, 11, 12, 17, 19, 20, 24, 25, 29, 31}}},
        {{"GP", 1, {33, 34, 35, 36, 37, 38, 2, 5}}, {"GP", 8, gps}}}},
      {"GLONASS named in a GN list",
       {{{"GN", 1, with(gps, 2, 70)}, {"GN", 3, with(gps, 2, 70)}},
        {{"GN", 1, with(gps, 2, 70)}, {"GN", 3, with(gps, 5, 70)}}}},
  };
  for (const bool numbered : {true, false}) {
    for (const TCase& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (numbered ? ", numbered" : ""));
      TSatelliteSky sky;
      TSearchedSky searched;
      std::set<std::int32_t> used;
      std::map<std::pair<std::string, int>, const TSatellite*> entries;
      std::map<const TSatellite*, std::pair<std::string, int>> pointers;
      std::int32_t value = 0;
      std::uint32_t sentence = 0;
      const auto compare = [&](const std::string& where) {
        ASSERT_EQ(Everything(sky), searched.Everything(used)) << where;
        for (const char* t : {"GP", "GL", "GN"}) {
          ASSERT_EQ(sky.CountOf(t), searched.CountOf(t)) << where << " " << t;
        }
        ASSERT_EQ(sky.size(), searched.Everything(used).size()) << where;
        std::size_t index = 0;
        for (const TSatellite* s : sky) ASSERT_EQ(sky[index++], s) << where;
        ASSERT_EQ(sky[index], nullptr) << where;
      };
      for (std::size_t e = 0; e < c.Epochs.size(); ++e) {
        const int repeats = e + 1 < c.Epochs.size() ? 3 : 4;
        for (int repeat = 0; repeat < repeats; ++repeat) {
          // A used set each epoch, GPS numbers of its own.
          sentence += 2;
          sky.BeginUsedSet(sentence);
          used.clear();
          for (const std::int32_t n : {2 + repeat, 11, 19 + 2 * static_cast<int>(e)}) {
            sky.MarkUsed(gsGPS, n);
            used.insert(gsGPS * 1000 + n);
          }
          sky.RefreshUsed();
          for (const TSignalList& l : c.Epochs[e]) {
            for (std::size_t first = 0; first < std::max<std::size_t>(l.Codes.size(), 1);
                 first += 4) {
              const std::string where = "epoch " + std::to_string(e) + "." +
                                        std::to_string(repeat) + " " + l.Talker + " signal " +
                                        std::to_string(l.Signal) + " sentence " +
                                        std::to_string(first / 4 + 1);
              auto list = sky.ListOf(l.Talker);
              list.Heard(first == 0, l.Signal);
              if (first == 0) searched.StartCycle(l.Talker, l.Signal);
              for (std::size_t i = first; i < std::min(first + 4, l.Codes.size()); ++i) {
                TSatelliteSky::TReport r;
                r.PseudoRandomCode = l.Codes[i];
                r.Elevation = ++value % 90;
                r.Azimuth = ++value % 360;
                // Now and then without a place, or an SNR beyond what a byte holds.
                r.HasPlace = value % 7 != 0;
                r.SignalToNoiseRatio = value % 11 == 0 ? 300 : value % 13 == 0 ? -4 : value % 60;
                const TSatellite* stored;
                if (numbered) {
                  stored = list.AppendNumbered(l.Signal, r, NameByNumber);
                  NameByNumber(r);
                } else {
                  NameByNumber(r);
                  stored = list.Append(l.Signal, r);
                }
                const int at = searched.Append(l.Talker, l.Signal, r);
                ASSERT_EQ(stored == nullptr, at < 0) << where;
                if (stored == nullptr) continue;
                // The same entry: entries never move, so each of the searched sky's stands
                // for one of the sky's.
                const auto entry = std::make_pair(l.Talker, at);
                const auto known = entries.emplace(entry, stored).first;
                ASSERT_EQ(known->second, stored) << where;
                ASSERT_EQ(pointers.emplace(stored, entry).first->second, entry) << where;
                // The report's entry, as the event of the satellite shows it.
                std::string shown = std::string(stored->TalkerId()) + " " +
                                    std::to_string(stored->System) + ":" +
                                    std::to_string(stored->SatelliteNumber) + " prn " +
                                    std::to_string(stored->PseudoRandomCode) + " el " +
                                    std::to_string(stored->Elevation) + " az " +
                                    std::to_string(stored->Azimuth) + " snr " +
                                    std::to_string(stored->SignalToNoiseRatio) +
                                    (stored->Used ? " used" : "") + " signals";
                for (std::size_t k = 0; k < stored->SignalCount(); ++k) {
                  shown += " " + std::to_string(stored->SignalAt(k).SignalId) + "/" +
                           std::to_string(stored->SignalAt(k).SignalToNoiseRatio);
                }
                ASSERT_EQ(shown, searched.Line(l.Talker, searched.At(l.Talker, at), used))
                    << where;
              }
              compare(where);
              if (HasFatalFailure()) return;
            }
          }
        }
      }
    }
  }
}

// The same for random receivers: each cycle a talker's lists of up to three signals, each the
// cycle's satellites, most often as they are, else shuffled, short of some, with others or a
// satellite twice, in a random order of signals, now and then a list left without its start.
TEST(SatelliteSky, RandomListsOfSeveralSignalsGiveWhatASearchGives) {
  std::mt19937 random(5);
  for (int round = 0; round < 150; ++round) {
    TSatelliteSky sky;
    TSearchedSky searched;
    std::vector<std::int32_t> base = {3, 7, 8, 12, 66, 70};
    std::int32_t value = 0;
    for (int cycle = 0; cycle < 40; ++cycle) {
      if (random() % 4 == 0) base.push_back(static_cast<std::int32_t>(1 + random() % 40));
      if (random() % 4 == 0 && !base.empty()) base.erase(base.begin() + random() % base.size());
      std::vector<unsigned> signals = {1, 6, 8};
      if (random() % 3 == 0) std::shuffle(signals.begin(), signals.end(), random);
      signals.resize(1 + random() % 3);
      for (const unsigned signal : signals) {
        std::vector<std::int32_t> codes = base;
        switch (random() % 8) {
          case 0: std::shuffle(codes.begin(), codes.end(), random); break;
          case 1: if (!codes.empty()) codes.erase(codes.begin() + random() % codes.size()); break;
          case 2: codes.insert(codes.begin() + random() % (codes.size() + 1), 65 + random() % 8); break;
          case 3: if (!codes.empty()) codes.push_back(codes[random() % codes.size()]); break;
          default: break;
        }
        const std::string talker = random() % 5 == 0 ? "GL" : "GN";
        const bool starts = random() % 10 != 0;
        auto list = sky.ListOf(talker);
        list.Heard(starts, signal);
        if (starts) searched.StartCycle(talker, signal);
        for (const std::int32_t code : codes) {
          TSatelliteSky::TReport r;
          r.PseudoRandomCode = code;
          r.Elevation = ++value % 90;
          r.Azimuth = value % 360;
          r.HasPlace = value % 5 != 0;
          r.SignalToNoiseRatio = value % 70;
          const TSatellite* stored = list.AppendNumbered(signal, r, NameByNumber);
          NameByNumber(r);
          const int at = searched.Append(talker, signal, r);
          ASSERT_EQ(stored == nullptr, at < 0) << "round " << round << " cycle " << cycle;
          if (stored != nullptr) {
            ASSERT_EQ(stored->Signals, searched.At(talker, at).Signals);
            ASSERT_EQ(stored->SignalToNoiseRatio, searched.At(talker, at).Snr);
          }
        }
        ASSERT_EQ(Everything(sky), searched.Everything({})) << "round " << round << " cycle " << cycle;
        ASSERT_EQ(sky.CountOf("GN"), searched.CountOf("GN"));
        ASSERT_EQ(sky.CountOf("GL"), searched.CountOf("GL"));
      }
    }
  }
}

TEST(SatelliteSky, SystemsHaveTheirNames) {
  const std::vector<std::string> names = {"",       "GPS",  "GLONASS", "Galileo",
                                          "BeiDou", "QZSS", "NavIC",   "SBAS"};
  for (std::size_t system = 0; system < names.size(); ++system) {
    EXPECT_EQ(SystemName(static_cast<std::uint8_t>(system)), names[system]);
  }
  EXPECT_EQ(SystemName(200), "");
}

}  // namespace
}  // namespace tavgps::test
