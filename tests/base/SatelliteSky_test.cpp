// The sky through its own interface, as the decoders and the writers of other formats use it:
// entries that never move, lists per signal, the read side (iteration, index, signals in id
// order) skipping what is out of view.
#include <gtest/gtest.h>

#include <functional>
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
