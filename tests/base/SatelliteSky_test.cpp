// The sky through its own interface, as the decoders and the writers of other formats use it:
// entries that never move, lists per signal, the read side (iteration, index, signals in id
// order) skipping what is out of view.
#include <gtest/gtest.h>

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
