// replay --format gpsd against gpsd's own decoding of the same recordings (gpsdecode, from
// gpsd-clients): epoch by epoch the same mode, position, altitude, speed and track; and the
// objects' shape, with the fields the input did not give left out.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tavgps/GpsdJson.h"
#include "tools/ToolRun.h"

namespace tavgps::tool {
namespace {

using json = nlohmann::json;

std::string Data(const std::string& name) { return std::string(TAVGPS_SOURCE_DIR) + "/data/" + name; }

// The last TPV of each time: gpsd reports again after every sentence of an epoch.
std::map<std::string, json> TpvByTime(const std::string& lines) {
  std::map<std::string, json> byTime;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    const json o = json::parse(line);
    if (o.at("class") == "TPV" && o.contains("time")) byTime[o.at("time")] = o;
  }
  return byTime;
}

std::string Gpsdecode(const std::string& file) {
  FILE* pipe = popen(("gpsdecode < '" + file + "' 2>/dev/null").c_str(), "r");
  std::string out;
  if (!pipe) return out;
  char buffer[65536];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(GpsdFormat, EveryEpochMatchesGpsdsOwnDecoding) {
  std::size_t common = 0, speeds = 0;
  // Without an RMC, gpsd computes speed and track from the positions (gns_receiver.nmea): its
  // figures are then not the VTG's, which the component reports.
  const struct {
    const char* Name;
    bool Motion;
  } files[] = {{"sample_route.nmea", true},    {"modern_route.nmea", true},
               {"framing_lf.nmea", true},      {"receiver_status.nmea", true},
               {"gns_receiver.nmea", false}};
  for (const auto& [name, motion] : files) {
    const TRun run = RunTavgps({"replay", "--format", "gpsd", Data(name)});
    ASSERT_EQ(run.Status, 0) << name << run.Err;
    const auto ours = TpvByTime(run.Out);
    const auto gpsd = TpvByTime(Gpsdecode(Data(name)));
    ASSERT_FALSE(gpsd.empty()) << "gpsdecode gave nothing for " << name;
    const std::size_t before = common;
    for (const auto& [time, tpv] : ours) {
      const auto theirs = gpsd.find(time);
      if (theirs == gpsd.end()) continue;
      ++common;
      const json& g = theirs->second;
      const std::string where = std::string(name) + " " + time;
      EXPECT_EQ(tpv.at("mode"), g.at("mode")) << where;
      for (const char* field : {"lat", "lon", "altMSL"}) {
        ASSERT_EQ(tpv.contains(field), g.contains(field)) << where << " " << field;
        if (tpv.contains(field))
          EXPECT_NEAR(tpv.at(field).get<double>(), g.at(field).get<double>(), 1e-9)
              << where << " " << field;
      }
      // gpsd leaves speed and track out of an epoch whose report it made before the RMC, and
      // prints them to three decimals.
      for (const char* field : {"speed", "track"}) {
        if (!motion || !tpv.contains(field) || !g.contains(field)) continue;
        ++speeds;
        EXPECT_NEAR(tpv.at(field).get<double>(), g.at(field).get<double>(), 1e-3)
            << where << " " << field;
      }
    }
    // gpsd reports no time for the first epochs, before its first fix.
    EXPECT_GE(common - before + 2, ours.size()) << name;
  }
  EXPECT_GT(speeds, common);
}

TEST(GpsdFormat, ObjectsLeaveOutWhatTheInputDidNotGive) {
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  const std::string noFix = "$GPGGA,123520,,,,,0,00,,,M,,M,,*61\r\n";
  const std::string gsv = "$GPGSV,1,1,02,02,62,118,44,40,10,200,*72\r\n";
  const std::string gst = "$GPGST,123519,0.47,0.66,0.56,12.5,0.61,0.56,1.25*40\r\n";
  const TRun run = RunTavgps({"replay", "--format", "gpsd", "-"}, gga + gsv + noFix + gga + gst);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out,
            // no GSA: only the GGA's HDOP; an SBAS number under GP: gnssid 1, svid 40 + 87
            "{\"class\":\"SKY\",\"hdop\":0.9,\"nSat\":2,\"uSat\":0,\"satellites\":["
            "{\"PRN\":2,\"gnssid\":0,\"svid\":2,\"el\":62.0,\"az\":118.0,\"ss\":44.0,"
            "\"used\":false},"
            "{\"PRN\":40,\"gnssid\":1,\"svid\":127,\"el\":10.0,\"az\":200.0,\"ss\":0.0,"
            "\"used\":false}]}\n"
            // without a date (no RMC or ZDA): no time; no RMC or VTG: no speed or track
            "{\"class\":\"TPV\",\"mode\":3,\"lat\":48.1173,\"lon\":11.516666666666667,"
            "\"altMSL\":545.4}\n"
            // no fix: nothing but the mode
            "{\"class\":\"TPV\",\"mode\":1}\n"
            // GST's errors: epx the longitude's, epy the latitude's, epv the altitude's
            "{\"class\":\"TPV\",\"mode\":3,\"lat\":48.1173,\"lon\":11.516666666666667,"
            "\"altMSL\":545.4,\"epx\":0.56,\"epy\":0.61,\"epv\":1.25}\n");
}

// The sky at the end of a dual-band recording against gpsdecode's last SKY: one entry per
// signal, gpsd's PRN, svid and sigid, and each entry's elevation, azimuth and SNR; the used
// flags of GLONASS. For GPS and GLONASS only: gpsd 3.22 reads a GA or GB number of 33-64 as
// SBAS, and takes the numbers of the Galileo GSA (system id 3) for GPS satellites too (GPS 9
// and 11 here), where the component marks each system from its own GSA.
TEST(GpsdFormat, TheSkyPerSignalMatchesGpsdsForGpsAndGlonass) {
  const auto lastSky = [](const std::string& lines) {
    json sky;
    std::istringstream in(lines);
    for (std::string line; std::getline(in, line);) {
      json o = json::parse(line);
      if (o.at("class") == "SKY") sky = std::move(o);
    }
    return sky;
  };
  const auto entries = [](const json& sky) {
    std::map<std::string, json> byKey;
    for (const json& s : sky.at("satellites")) {
      const int system = s.value("gnssid", -1);
      if (system != 0 && system != 6) continue;
      byKey[std::to_string(system) + "/" + std::to_string(s.value("svid", -1)) + "/" +
            std::to_string(s.value("sigid", 0))] = s;
    }
    return byKey;
  };
  const std::string file = Data("sky_dual_band.nmea");
  const TRun run = RunTavgps({"replay", "--format", "gpsd", file});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto ours = entries(lastSky(run.Out));
  const auto gpsd = entries(lastSky(Gpsdecode(file)));
  ASSERT_GT(gpsd.size(), 20u);
  ASSERT_EQ(ours.size(), gpsd.size());
  for (const auto& [key, theirs] : gpsd) {
    ASSERT_EQ(ours.count(key), 1u) << key;
    const json& mine = ours.at(key);
    for (const char* field : {"PRN", "el", "az", "ss"})
      EXPECT_EQ(mine.at(field), theirs.at(field)) << key << " " << field;
    if (theirs.at("gnssid") == 6) EXPECT_EQ(mine.at("used"), theirs.at("used")) << key;
  }
}

TEST(GpsdFormat, SystemsByTalker) {
  EXPECT_EQ(GpsdSystemId("GP", 5), 0);
  EXPECT_EQ(GpsdSystemId("GP", 46), 1);
  EXPECT_EQ(GpsdSystemId("GL", 70), 6);
  EXPECT_EQ(GpsdSystemId("GA", 5), 2);
  EXPECT_EQ(GpsdSystemId("GB", 5), 3);
  EXPECT_EQ(GpsdSystemId("GN", 5), std::nullopt);
}

}  // namespace
}  // namespace tavgps::tool
