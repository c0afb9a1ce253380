// The event lines the replay writes, each against nlohmann's dump of the same object: the lines
// are written in one piece from literal parts, and must stay what the general writer gave.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tavgps/FixJson.h"

namespace tavgps::tool {
namespace {

using json = nlohmann::ordered_json;

// Indent -1 gives one compact line, and ordered_json keeps keys as inserted, so the comparison
// covers key order as well as values. Text outside ASCII stays as UTF-8, and with the replace
// handler a byte that is not UTF-8 becomes U+FFFD where the default handler would throw and end
// the test.
std::string Dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// At most two letters of the talker are copied; with a shorter one, the rest of Talker keeps the
// value TSatellite starts with. System, SatelliteNumber, Signals and SignalNoise also stay at
// their defaults, so a case that is about the sky fields sets them itself afterwards.
TSatellite MakeSatellite(std::int32_t prn, std::int32_t elevation, std::int32_t azimuth,
                         std::int32_t snr, std::string talker, bool used) {
  TSatellite s;
  s.PseudoRandomCode = prn;
  s.Elevation = elevation;
  s.Azimuth = azimuth;
  s.SignalToNoiseRatio = snr;
  for (std::size_t i = 0; i < talker.size() && i < 2; ++i) s.Talker[i] = talker[i];
  s.Used = used;
  return s;
}

// Builds the expected object by hand, in the order the writer must use: the six plain fields
// first, then system, svid and signals when sky is set. Moving a line here changes the expected
// text, because ordered_json dumps keys in the order they were added.
json SatelliteObject(const TSatellite& s, bool sky) {
  json object = {{"PseudoRandomCode", s.PseudoRandomCode},
                 {"Elevation", s.Elevation},
                 {"Azimuth", s.Azimuth},
                 {"SignalToNoiseRatio", s.SignalToNoiseRatio},
                 {"talker", std::string(s.TalkerId())},
                 {"used", s.Used}};
  if (sky) {
    object["system"] = std::string(SystemName(s.System));
    object["svid"] = s.SatelliteNumber;
    // Created as an array and not left as a default json value, so a satellite without signals
    // dumps as [] and not as null.
    json signals = json::array();
    for (std::size_t i = 0; i < s.SignalCount(); ++i) {
      const TSignal signal = s.SignalAt(i);
      signals.push_back({{"id", signal.SignalId}, {"snr", signal.SignalToNoiseRatio}});
    }
    object["signals"] = signals;
  }
  return object;
}

TEST(EventLines, EachAsNlohmannDumpsTheSameObject) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  TSatellite plain = MakeSatellite(2, 62, 118, 44, "GP", true);
  // Limits of the integer fields: 2147483647 is the largest 32-bit value, and the next satellite's
  // -2147483647 is one above the smallest. They show that the longest numbers and their signs are
  // written whole.
  TSatellite extreme = MakeSatellite(2147483647, -90, 1000, 999, "GL", false);
  TSatellite negative = MakeSatellite(-7, -1, -1000, -2147483647, "", false);
  // A talker of one letter is held with its NUL; one with JSON's own characters is escaped.
  TSatellite nul = MakeSatellite(1, 0, 0, 0, "G", false);
  TSatellite escaped = MakeSatellite(1, 0, 0, 0, "\"\\", true);
  TSatellite control = MakeSatellite(1, 0, 0, 0, "\x01\x1f", true);
  TSatellite dual = MakeSatellite(5, 41, 302, 37, "GA", true);
  dual.System = gsGalileo;
  dual.SatelliteNumber = 5;
  // Bit n of Signals goes with SignalNoise[n]: bits 1, 7 and 15 are set, and the same three
  // indexes are filled below. The gaps between them show that absent signals are skipped, and the
  // 0 at index 7 that a signal without a level is still listed.
  dual.Signals = (1u << 1) | (1u << 7) | (1u << 15);
  dual.SignalNoise[1] = 37;
  dual.SignalNoise[7] = 0;
  dual.SignalNoise[15] = 99;
  TSatellite unknown = MakeSatellite(1005, 41, 9999, 37, "GP", false);
  unknown.SatelliteNumber = 1005;
  unknown.Signals = 1;
  unknown.SignalNoise[0] = 37;

  using R = TTavGPSReceiverX;
  // Each row pairs a call of one event handler, made directly on the receiver, with the object its
  // line must equal. No sentence is parsed, so values that a receiver would hardly send can be
  // tried as well.
  const struct {
    std::function<void(R&)> Raise;
    json Expected;
    bool Sky = false;
  } cases[] = {
      {[](R& r) { r.OnReceive(r); }, {{"event", "OnReceive"}}},
      {[](R& r) { r.OnSatellitesReceive(r); }, {{"event", "OnSatellitesReceive"}}},
      {[](R& r) { r.OnLatitudeChange(r, 48, 7, 2.2872, cpNorth); },
       {{"event", "OnLatitudeChange"}, {"Degree", 48}, {"Minute", 7}, {"Second", 2.2872},
        {"Direction", "cpNorth"}}},
      {[](R& r) { r.OnLongitudeChange(r, -1, 1000, 59.99999999999, cpWest); },
       {{"event", "OnLongitudeChange"}, {"Degree", -1}, {"Minute", 1000},
        {"Second", 59.99999999999}, {"Direction", "cpWest"}}},
      {[](R& r) { r.OnLatitudeChange(r, 2147483647, -2147483647 - 1, 0.0, cpSouth); },
       {{"event", "OnLatitudeChange"}, {"Degree", 2147483647}, {"Minute", -2147483647 - 1},
        {"Second", 0.0}, {"Direction", "cpSouth"}}},
      // A direction outside the enumeration stays a number; a non-finite second is null.
      {[&](R& r) { r.OnLongitudeChange(r, 999, 100, nan, static_cast<TCardinalPoint>(9)); },
       {{"event", "OnLongitudeChange"}, {"Degree", 999}, {"Minute", 100}, {"Second", nullptr},
        {"Direction", 9}}},
      {[](R& r) { r.OnLongitudeChange(r, 11, 31, 0.0594, cpEast); },
       {{"event", "OnLongitudeChange"}, {"Degree", 11}, {"Minute", 31}, {"Second", 0.0594},
        {"Direction", "cpEast"}}},
      {[](R& r) { r.OnAltitudeChange(r, -0.0); }, {{"event", "OnAltitudeChange"}, {"Value", -0.0}}},
      {[](R& r) { r.OnAltitudeChange(r, 1e21); }, {{"event", "OnAltitudeChange"}, {"Value", 1e21}}},
      {[&](R& r) { r.OnSpeedChange(r, inf); }, {{"event", "OnSpeedChange"}, {"Value", nullptr}}},
      {[](R& r) { r.OnSpeedChange(r, 3.5482675560496575); },
       {{"event", "OnSpeedChange"}, {"Value", 3.5482675560496575}}},
      {[](R& r) { r.OnHeadingChange(r, 5e-324); },
       {{"event", "OnHeadingChange"}, {"Value", 5e-324}}},
      {[](R& r) { r.OnPosition2DChange(r, 48.117310333333336, -179.99999983333333); },
       {{"event", "OnPosition2DChange"}, {"Latitude", 48.117310333333336},
        {"Longitude", -179.99999983333333}}},
      // The 3D event repeats the 2D one's degrees, which the writer keeps the texts of.
      {[](R& r) { r.OnPosition3DChange(r, 48.117310333333336, -179.99999983333333, 519.5); },
       {{"event", "OnPosition3DChange"}, {"Latitude", 48.117310333333336},
        {"Longitude", -179.99999983333333}, {"Altitude", 519.5}}},
      {[&](R& r) { r.OnPosition3DChange(r, 1.6666666666666665e-07, -nan, 123456789012.5); },
       {{"event", "OnPosition3DChange"}, {"Latitude", 1.6666666666666665e-07},
        {"Longitude", nullptr}, {"Altitude", 123456789012.5}}},
      {[](R& r) { r.OnConnect(r, spNone); }, {{"event", "OnConnect"}, {"Port", "spNone"}}},
      {[](R& r) { r.OnConnect(r, spCOM(1)); }, {{"event", "OnConnect"}, {"Port", "spCOM1"}}},
      {[](R& r) { r.OnDisconnect(r, spCOM(254)); },
       {{"event", "OnDisconnect"}, {"Port", "spCOM254"}}},
      {[](R& r) { r.OnDisconnect(r, spCOM(255)); }, {{"event", "OnDisconnect"}, {"Port", 255}}},
      {[](R& r) { r.OnArrival(r, "DEST", 0.1); },
       {{"event", "OnArrival"}, {"Waypoint", "DEST"}, {"CircleRadius", 0.1}}},
      {[](R& r) { r.OnArrival(r, "D\xFCST\x01\"\\", -2.5); },
       {{"event", "OnArrival"}, {"Waypoint", "D\xC3\xBCST\x01\"\\"}, {"CircleRadius", -2.5}}},
      {[](R& r) { r.OnArrival(r, std::string(300, 'W'), 1.0); },
       {{"event", "OnArrival"}, {"Waypoint", std::string(300, 'W')}, {"CircleRadius", 1.0}}},
  };
  // The flag chooses between the short and the long form of a satellite. The negative one appears
  // in both, so the same values are checked with and without the sky fields.
  const struct {
    const TSatellite* Satellite;
    bool Sky;
  } satellites[] = {{&plain, false},   {&extreme, false}, {&negative, false}, {&nul, false},
                    {&escaped, false}, {&control, false}, {&dual, true},      {&unknown, true},
                    {&negative, true}};

  TJsonWriter writer;
  // FullAt is 0, so the callback runs after each line, but it does nothing: the text of all the
  // events piles up in the writer and is compared once at the end. The sink and the writer are
  // declared before the receiver whose handlers use them, and so outlive it.
  TEventSink sink{writer, [] {}, 0};
  TTavGPSReceiverX receiver;
  BindEventWriters(receiver, sink);
  std::string expected;
  // The rows share one writer and run in the order listed, which matters for the position events:
  // the first 3D row comes right after the 2D row with the same degrees, and the second one brings
  // other degrees, which must not get the earlier texts. Each event adds one line, ended by a
  // newline.
  for (const auto& c : cases) {
    c.Raise(receiver);
    expected += Dumped(c.Expected) + "\n";
  }
  for (const auto& [satellite, sky] : satellites) {
    // Set after the handlers were bound: the expected lines follow the flag from one satellite to
    // the next, so the handlers have to read the sink at each event and not a copy of it made at
    // binding.
    sink.Sky = sky;
    receiver.OnSatelliteReceive(receiver, *satellite);
    expected += Dumped({{"event", "OnSatelliteReceive"},
                        {"Satellite", SatelliteObject(*satellite, sky)}}) +
                "\n";
  }
  EXPECT_EQ(writer.Text(), expected);

  // The summary's list of satellites takes the same writer.
  TJsonWriter list;
  // Here the satellites are elements of one array and not lines of their own, so this also checks
  // the commas between them and that an element with sky fields can follow one without.
  list.BeginArray();
  json array = json::array();
  for (const auto& [satellite, sky] : satellites) {
    WriteSatellite(list, *satellite, sky);
    array.push_back(SatelliteObject(*satellite, sky));
  }
  list.EndArray();
  EXPECT_EQ(list.Text(), Dumped(array));
}

// The sink is called once the writer holds FullAt bytes, and after every line for 0.
TEST(EventLines, SinkIsCalledOnceTheWriterIsFull) {
  TJsonWriter writer;
  std::vector<std::size_t> sizes;
  // The callback only notes the size and does not empty the writer, so once the limit of 100 is
  // passed every further line calls it again with a larger size.
  TEventSink sink{writer, [&] { sizes.push_back(writer.Size()); }, 100};
  TTavGPSReceiverX receiver;
  BindEventWriters(receiver, sink);
  // The line is 42 characters and its newline, 43 bytes. Five of them bring the writer to 43, 86,
  // 129, 172 and 215 bytes, so the callback is expected from the third line on, with 129, 172 and
  // 215.
  const std::size_t line = Dumped({{"event", "OnAltitudeChange"}, {"Value", 519.5}}).size() + 1;
  std::vector<std::size_t> expected;
  for (std::size_t lines = 1; lines <= 5; ++lines) {
    receiver.OnAltitudeChange(receiver, 519.5);
    if (lines * line >= 100) expected.push_back(lines * line);
  }
  EXPECT_EQ(sizes, expected);
  // Guards the checks below: if the lines were too short to reach 100 bytes, both lists would be
  // empty and equal, and sizes.back() would have nothing to return.
  ASSERT_FALSE(expected.empty());
  std::ostringstream out;
  // Flushing must hand over all 215 bytes and leave the writer empty. The OnReceive line that
  // follows is 22 bytes with its newline, and the size noted for it must be 22, not 237.
  writer.FlushTo(out);
  EXPECT_EQ(out.str().size(), 5 * line);
  sink.FullAt = 0;
  receiver.OnReceive(receiver);
  EXPECT_EQ(sizes.back(), Dumped({{"event", "OnReceive"}}).size() + 1);
  EXPECT_EQ(sizes.size(), expected.size() + 1);
}

}  // namespace
}  // namespace tavgps::tool
