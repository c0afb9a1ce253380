/*
 * Runs the replay command in-process and checks its exit status, the JSON lines on standard
 * output, and the tallies and hints on standard error. Replay() puts the subcommand in front of
 * the arguments and passes a string as standard input; Lines() parses what comes back, the events
 * first and the summary last. Tests on the sample recording share one run held in a static of
 * their fixture, and must leave it unchanged because later tests compare against it. The other
 * tests make their own runs from short inputs or further recordings, except one that calls UtcText
 * directly.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "receiver/Environment.h"
#include "tavgps/FixJson.h"
#include "tools/ToolRun.h"

namespace tavgps::tool {
namespace {

using json = nlohmann::ordered_json;

const std::string kSample = std::string(TAVGPS_SOURCE_DIR) + "/data/sample_route.nmea";

// Takes the arguments by value because it inserts the subcommand into its own copy. The input
// matters only when the arguments name "-".
TRun Replay(std::vector<std::string> args, const std::string& input = "") {
  args.insert(args.begin(), "replay");
  return RunTavgps(args, input);
}

// A line that isn't valid JSON makes parse throw, which fails the calling test. Empty output gives
// an empty vector, so tests check the status or the size before they index into it.
std::vector<json> Lines(const std::string& out) {
  std::vector<json> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(json::parse(line));
  return lines;
}

// Binary mode keeps each CR LF as it is on every platform, so the bytes given on standard input
// equal those of the file. A file that can't be opened reads as an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Joins the two parts with the system's decimal separator, because the coordinate texts follow it:
// "4807" and "7948" make 4807.7948 or 4807,7948.
std::string Text(const char* integral, const char* fraction) {
  return std::string(integral) + MakeSystemEnvironment()->DecimalSeparator() + fraction;
}

// GoogleTest calls SetUpTestSuite once before the first test of the suite and TearDownTestSuite
// after the last. No assertion guards the run there, so each test starts by checking Run->Status.
class SampleReplayTest : public ::testing::Test {
 protected:
  // One replay of the whole recording serves every test of the suite.
  static void SetUpTestSuite() { Run = std::make_unique<TRun>(Replay({kSample})); }
  static void TearDownTestSuite() { Run.reset(); }
  static std::unique_ptr<TRun> Run;
};
// The static member is only declared in the class and needs this definition; it is null until the
// suite is set up.
std::unique_ptr<TRun> SampleReplayTest::Run;

TEST_F(SampleReplayTest, RaisesEveryDecoderEventInOrder) {
  ASSERT_EQ(Run->Status, 0) << Run->Err;
  EXPECT_EQ(Run->Err,
            "tavgps replay: 1556 sentences accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; "
            "0 lines without \"$\", 0 without CRLF; 103390 bytes\n"
            "tavgps replay: read with talkers *, lenient framing\n");
  // Standard output holds one JSON object per line: the events in the order they were raised, then
  // the summary.
  const std::vector<json> lines = Lines(Run->Out);
  ASSERT_GT(lines.size(), 1u);
  // The cold start: one GSV sentence with four satellites, not yet tracked.
  EXPECT_EQ(lines[0], json::parse(R"({"event":"OnSatelliteReceive","Satellite":
      {"PseudoRandomCode":2,"Elevation":62,"Azimuth":118,"SignalToNoiseRatio":0,
       "talker":"GP","used":false}})"));
  EXPECT_EQ(lines[4], json::parse(R"({"event":"OnSatellitesReceive"})"));

  std::map<std::string, int> counts;
  std::vector<json> arrivals;
  // Points into lines, which must not grow or shrink while the pointer is in use.
  const json* firstLatitude = nullptr;
  // Leaves out the last line: the summary has no "event" key, and at() would throw on it.
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string name = lines[i].at("event");
    ++counts[name];
    if (name == "OnArrival") arrivals.push_back(lines[i]);
    if (name == "OnLatitudeChange" && firstLatitude == nullptr) firstLatitude = &lines[i];
  }
  // 249 seconds at 4800 baud: a complete GSV cycle every even second.
  EXPECT_EQ(counts["OnSatellitesReceive"], 125);
  // A lower bound is enough here; it shows that each event keeps coming throughout the recording
  // without tying the test to an exact count.
  for (const char* name : {"OnPosition2DChange", "OnPosition3DChange", "OnLatitudeChange",
                           "OnLongitudeChange", "OnAltitudeChange", "OnSpeedChange",
                           "OnHeadingChange", "OnSatelliteReceive"}) {
    EXPECT_GT(counts[name], 100) << name;
  }
  // Must stop the test before the dereference below. The minutes 07.03812 split into 7 and 0.03812
  // x 60 = 2.2872 seconds.
  ASSERT_NE(firstLatitude, nullptr);
  // The first fix, 4807.03812 N.
  EXPECT_EQ(*firstLatitude, json::parse(R"({"event":"OnLatitudeChange","Degree":48,
      "Minute":7,"Second":2.2872,"Direction":"cpNorth"})"));
  // Arrival: RMB (radius 0) and AAM (its radius) in each odd one of the last 24 seconds.
  ASSERT_EQ(arrivals.size(), 24u);
  // Twelve odd seconds with two events each make the 24. RMB comes first with radius 0, then AAM
  // with its own 0.05, and both name the same waypoint.
  EXPECT_EQ(arrivals[0], json::parse(R"({"event":"OnArrival","Waypoint":"DEST","CircleRadius":0.0})"));
  EXPECT_EQ(arrivals[1],
            json::parse(R"({"event":"OnArrival","Waypoint":"DEST","CircleRadius":0.05})"));
}

TEST_F(SampleReplayTest, EndsWithTheFixItHolds) {
  ASSERT_EQ(Run->Status, 0) << Run->Err;
  const json summary = Lines(Run->Out).back();
  // The ordered JSON type keeps the keys as they were written, so comparing vectors checks their
  // order as well as their names.
  std::vector<std::string> keys;
  for (const auto& item : summary.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"fix", "satellites", "status", "navigation", "utc",
                                             "latitude", "longitude", "latitudeText",
                                             "longitudeText"}));
  const json& fix = summary.at("fix");
  // An exact count, so a field added to the fix or dropped from it fails here. The satellites are
  // left out of the fix because the summary lists them under their own key.
  EXPECT_EQ(fix.size(), 30u);
  EXPECT_EQ(fix.count("Satellites"), 0u);
  // Read back to the very same doubles: 4807.79482 gives 79482 x 60 / 100000 seconds.
  EXPECT_EQ(fix.at("LatitudeSecond").get<double>(), 47.6892);
  EXPECT_EQ(fix.at("LongitudeSecond").get<double>(), 59.1504);
  EXPECT_EQ(fix.at("LatitudeDirection"), "cpNorth");
  EXPECT_EQ(fix.at("LongitudeDirection"), "cpEast");
  EXPECT_EQ(fix.at("MagneticVariationDirection"), "cpEast");
  EXPECT_EQ(fix.at("MagneticVariation").get<double>(), 3.9);
  EXPECT_EQ(fix.at("Fix"), 2);
  EXPECT_EQ(fix.at("Mode2"), 3);
  EXPECT_EQ(fix.at("Year"), 2024);
  EXPECT_EQ(fix.at("SpeedKnots").get<double>(), 0.0);
  EXPECT_EQ(summary.at("satellites").size(), 12u);
  // Satellite 31 has a signal of 22 and still isn't used: the flag follows the GSA list, not the
  // signal strength.
  EXPECT_EQ(summary.at("satellites")[11], json::parse(R"({"PseudoRandomCode":31,"Elevation":6,
      "Azimuth":279,"SignalToNoiseRatio":22,"talker":"GP","used":false})"));
  // The last GSA used 02 ... 29, not 31.
  EXPECT_EQ(summary.at("satellites")[0].at("used"), true);
  EXPECT_EQ(summary.at("status").at("BeaconFrequency").get<double>(), 313.5);
  EXPECT_EQ(summary.at("status").at("BeaconBitRate").get<double>(), 100.0);
  const json& navigation = summary.at("navigation");
  EXPECT_EQ(navigation.at("OriginWaypoint"), "START");
  EXPECT_EQ(navigation.at("DestinationWaypoint"), "DEST");
  EXPECT_EQ(navigation.at("DestinationRange").get<double>(), 0.011);
  EXPECT_EQ(navigation.at("SteerDirection"), 2);
  EXPECT_EQ(summary.at("utc"), "2024-06-15T10:34:08.000Z");
  // Degrees are 48 + 7.79482 / 60 and 11 + 32.98584 / 60. The division may round in the last bits,
  // so these allow a few units there, unlike the exact comparisons above.
  EXPECT_DOUBLE_EQ(summary.at("latitude").get<double>(), 48.129913666666667);
  EXPECT_DOUBLE_EQ(summary.at("longitude").get<double>(), 11.549764);
  // The texts keep four decimals of the minutes: 4807.79482 becomes 4807.7948 and 1132.98584
  // becomes 1132.9858. The dropped digits are 2 and 4, so rounding and cutting off agree.
  EXPECT_EQ(summary.at("latitudeText"), Text("4807", "7948"));
  EXPECT_EQ(summary.at("longitudeText"), Text("1132", "9858"));
}

// A chunk of 1 breaks every sentence and every CR LF apart, while 1048576 takes the 103390 bytes
// at once; a decoder that lost state between chunks would differ here.
TEST_F(SampleReplayTest, OutputDoesNotDependOnTheChunkSize) {
  ASSERT_EQ(Run->Status, 0);
  for (const char* chunk : {"1", "5", "4096", "1048576"}) {
    const TRun run = Replay({"--chunk", chunk, kSample});
    EXPECT_EQ(run.Status, 0) << chunk;
    // Compares inside EXPECT_TRUE so that a failure prints the chunk size and not two complete
    // outputs.
    EXPECT_TRUE(run.Out == Run->Out) << "chunk " << chunk;
  }
}

TEST_F(SampleReplayTest, QuietStandardInputGivesTheSummaryOnly) {
  ASSERT_EQ(Run->Status, 0);
  const TRun run = Replay({"--quiet", "-"}, ReadFile(kSample));
  EXPECT_EQ(run.Status, 0) << run.Err;
  // The output ends in a newline, so the search starts one character before it, at size - 2, and
  // finds the end of the line before the summary. Adding 1 steps past that newline, which leaves
  // the summary with its own line end.
  const std::string last = Run->Out.substr(Run->Out.rfind('\n', Run->Out.size() - 2) + 1);
  EXPECT_EQ(run.Out, last);
}

// The multi-GNSS recording: each satellite with the talker of its GSV and whether the GSA of
// its system (NMEA 4.11 system id) used it; --talkers limits both to the talkers given.
TEST(ReplayTest, SatellitesCarryTheirTalkerAndUsedFlag) {
  const std::string modern = std::string(TAVGPS_SOURCE_DIR) + "/data/modern_route.nmea";
  const TRun any = Replay({"--talkers", "*", modern});
  ASSERT_EQ(any.Status, 0) << any.Err;
  const json sky = Lines(any.Out).back().at("satellites");
  // Counts by talker, because a satellite number alone doesn't identify a satellite: 02, 05 and 12
  // stand in both the GPS and the Galileo list below.
  std::map<std::string, int> perTalker;
  for (const json& satellite : sky) ++perTalker[satellite.at("talker").get<std::string>()];
  // GLONASS fell silent near the end and aged out of the sky.
  EXPECT_EQ(perTalker, (std::map<std::string, int>{{"GA", 4}, {"GB", 3}, {"GP", 8}}));
  // $GNGSA,A,3,02,05,12,20,25,29,,,,,,,1.21,0.74,0.96,1*05 and ...,3*0A (Galileo 02 05 12 30)
  EXPECT_EQ(sky[3], json::parse(R"({"PseudoRandomCode":14,"Elevation":8,"Azimuth":323,
      "SignalToNoiseRatio":21,"talker":"GP","used":false})"));
  // Number 14 is missing from the GPS list, so it is unused, while 30 stands in the Galileo list.
  // Matching numbers without regard to the system would get this flag wrong, as the GPS list has
  // no 30.
  EXPECT_EQ(sky[11], json::parse(R"({"PseudoRandomCode":30,"Elevation":43,"Azimuth":193,
      "SignalToNoiseRatio":41,"talker":"GA","used":true})"));

  const TRun two = Replay({"--talkers", "GP,GA", modern});
  ASSERT_EQ(two.Status, 0) << two.Err;
  for (const json& line : Lines(two.Out)) {
    // The summary is among these lines and has no "event" key, hence the contains() test before
    // at().
    if (line.contains("event") && line.at("event") == "OnSatelliteReceive") {
      const std::string talker = line.at("Satellite").at("talker");
      EXPECT_TRUE(talker == "GP" || talker == "GA") << line;
    }
  }
  // Every $GL, $GB and $GN line of the recording.
  EXPECT_NE(two.Err.find("rejected: 1485 by talker"), std::string::npos) << two.Err;
}

// The right checksum of this sentence is 47. With the check on, it is refused and only the summary
// comes out; with it off, the one GGA raises five events before the summary. It carries no speed
// or heading, so it raises no event for those.
TEST(ReplayTest, NoChecksumAcceptsAWrongChecksum) {
  const std::string input = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00\r\n";
  const TRun checked = Replay({"-"}, input);
  EXPECT_EQ(Lines(checked.Out).size(), 1u);
  const TRun unchecked = Replay({"--no-checksum", "-"}, input);
  const std::vector<json> lines = Lines(unchecked.Out);
  ASSERT_EQ(lines.size(), 6u);  // 2D, 3D, latitude, longitude, altitude, summary
  EXPECT_EQ(lines[0].at("event"), "OnPosition2DChange");
  EXPECT_EQ(lines.back().at("fix").at("LatitudeDegree"), 48);
}

// April has no 31st, so the date can't be turned into a UTC value, yet the fix keeps the parts as
// received: .25 seconds is Millisecond 250. The single byte FC in the waypoint has to come out as
// the two UTF-8 bytes C3 BC, since JSON text is UTF-8. The ZDA raises no event, which leaves the
// arrival and the summary.
TEST(ReplayTest, UnencodableDateIsNullAndTextsAreUtf8) {
  const std::string input =
      "$GPZDA,123519.25,31,04,2024,00,00*7F\r\n"
      "$GPAAM,A,A,0.10,N,M\xFCnchen*7D\r\n";
  const TRun run = Replay({"--no-checksum", "-"}, input);
  ASSERT_EQ(run.Status, 0);
  const std::vector<json> lines = Lines(run.Out);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], json::parse("{\"event\":\"OnArrival\",\"Waypoint\":\"M\xC3\xBCnchen\","
                                  "\"CircleRadius\":0.1}"));
  EXPECT_TRUE(lines[1].at("utc").is_null());
  EXPECT_EQ(lines[1].at("fix").at("Millisecond"), 250);
}

// The argument counts days from 1899-12-30, the fraction being the part of the day: .4375 x 24 is
// 10.5 hours, so 10:30. Before the epoch the fraction still runs forward: -0.25 is day -1 plus
// 0.75, or 18:00 on the 29th. The value just short of year 10000 lies about 1.006 ms before
// midnight and must be rounded to .999; cutting it off would give .998.
TEST(UtcTextTest, Iso8601WithMillisecondsOrNothing) {
  const struct {
    double Utc;
    const char* Expected;
  } cases[] = {
      {2.0, "1900-01-01T00:00:00.000Z"},
      {70941.524528356487, "2094-03-23T12:35:19.250Z"},
      {45458.4375, "2024-06-15T10:30:00.000Z"},
      {-0.25, "1899-12-29T18:00:00.000Z"},
      {2958465.9999999884, "9999-12-31T23:59:59.999Z"},
      // Every part padded with zeros; outside years 1 to 9999 no time at all.
      {-693593.0, "0001-01-01T00:00:00.000Z"},
      {-657434.0 + 5.0 / 86400000, "0100-01-01T00:00:00.005Z"},
      {45458.4375 + 61.05 / 86400, "2024-06-15T10:31:01.050Z"},
      {2958466.0, "none"},
      {-693594.0, "none"},
  };
  for (const auto& c : cases) EXPECT_EQ(UtcText(c.Utc).value_or("none"), c.Expected) << c.Utc;
  // Zero gives no text although it lies inside the range, between rows that do give one.
  EXPECT_FALSE(UtcText(0.0).has_value());
}

// The value may follow an equals sign or come as the next argument, and "--" ends the options
// while "-" after it still means standard input. The input is empty, so without --allow-empty both
// calls would return 1.
TEST(ReplayTest, ChunkOptionForms) {
  EXPECT_EQ(Replay({"--chunk=3", "--allow-empty", "-"}).Status, 0);
  EXPECT_EQ(Replay({"--chunk", "3", "--allow-empty", "--", "-"}).Status, 0);
}

// A chunk size far beyond the input takes the input as one chunk, not that much memory.
TEST(ReplayTest, HugeChunkIsTheWholeInput) {
  const std::string input = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  // 4000000000 is above the largest signed 32-bit number, 2147483647, so the option's value has to
  // be read into a wider or unsigned type.
  const TRun whole = Replay({"--chunk", "4000000000", "-"}, input);
  EXPECT_EQ(whole.Status, 0) << whole.Err;
  EXPECT_EQ(whole.Out, Replay({"-"}, input).Out);
  EXPECT_EQ(Lines(whole.Out).size(), 6u);
}

// What the summary on standard error counts, and the status for input with nothing decodable.
TEST(ReplayTest, CountsWhatItTookAndWhatItTurnedAway) {
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  const std::string badSum = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*00";
  const std::string gsv = "$GPGSV,1,1,01,02,62,118,44*46";
  const std::string unknown = "$GPXTE,A,A,0.67,L,N*6F";
  const std::string gnGga = "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*59";
  const struct {
    std::string Input;
    std::vector<std::string> Options;
    int Status;
    std::string Counts;
  } rows[] = {
      {gga + "\r\n", {}, 0,
       "1 sentence accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; 0 lines without \"$\", "
       "0 without CRLF; 67 bytes"},
      {badSum + "\r\n" + unknown + "\r\n", {}, 1,
       "0 sentences accepted; rejected: 0 by talker, 1 by checksum, 1 by type filter; 0 lines without "
       "\"$\", 0 without CRLF; 91 bytes"},
      {badSum + "\r\n", {"--no-checksum"}, 0,
       "1 sentence accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; 0 lines without \"$\", "
       "0 without CRLF; 67 bytes"},
      // With strict framing, as the control's default, a bare LF does not end a sentence: the
      // GSV runs on into the GGA's line, and the joined text fails its checksum.
      {gsv + "\n" + gga + "\r\n", {"--strict-framing"}, 1,
       "0 sentences accepted; rejected: 0 by talker, 1 by checksum, 0 by type filter; 0 lines without \"$\", "
       "1 without CRLF; 97 bytes"},
      // The tools' default reads both, and CR CR LF and "$$" as well.
      {gsv + "\n" + gga + "\r\n", {}, 0,
       "2 sentences accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; 0 lines without \"$\", "
       "1 without CRLF; 97 bytes"},
      {"$" + gsv + "\r\r\n" + gga + "\n", {}, 0,
       "2 sentences accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; 0 lines without \"$\", "
       "1 without CRLF; 99 bytes"},
      {"hello\r\n\n" + gga + "\r\n" + gga, {}, 0,
       "1 sentence accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; 2 lines without \"$\", "
       "2 without CRLF; 140 bytes"},
      {"", {}, 1,
       "0 sentences accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; 0 lines without \"$\", "
       "0 without CRLF; 0 bytes"},
      // The control's default talkers take GP only: a GN-only recording has nothing decodable,
      // and the summary says why. The tools' default takes it.
      {gnGga + "\r\n" + gnGga + "\r\n", {"--talkers", "GP"}, 1,
       "0 sentences accepted; rejected: 2 by talker, 0 by checksum, 0 by type filter; 0 lines "
       "without \"$\", 0 without CRLF; 134 bytes"},
      {gnGga + "\r\n" + gnGga + "\r\n", {}, 0,
       "2 sentences accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; 0 lines "
       "without \"$\", 0 without CRLF; 134 bytes"},
      {gnGga + "\r\n" + gga + "\r\n", {"--talkers", "GN"}, 0,
       "1 sentence accepted; rejected: 1 by talker, 0 by checksum, 0 by type filter; 0 lines "
       "without \"$\", 0 without CRLF; 134 bytes"},
      {gnGga + "\r\n" + badSum + "\r\n", {"--talkers", "*"}, 0,
       "1 sentence accepted; rejected: 0 by talker, 1 by checksum, 0 by type filter; 0 lines "
       "without \"$\", 0 without CRLF; 134 bytes"},
      {"noise\r\n", {"--allow-empty"}, 0,
       "0 sentences accepted; rejected: 0 by talker, 0 by checksum, 0 by type filter; 1 lines without "
       "\"$\", 0 without CRLF; 7 bytes"},
  };
  for (const auto& row : rows) {
    // Small chunks split sentences and line ends, and the tallies must not change with where the
    // cuts fall.
    for (const char* chunk : {"1", "7", "4096"}) {
      std::vector<std::string> args = row.Options;
      // The fixed arguments go after the row's options, so that "-" stays the last one.
      args.insert(args.end(), {"--quiet", "--chunk", chunk, "-"});
      const TRun run = Replay(args, row.Input);
      const std::string where = ::testing::PrintToString(row.Input) + " chunk " + chunk;
      EXPECT_EQ(run.Status, row.Status) << where;
      const std::string first = run.Err.substr(0, run.Err.find('\n'));
      EXPECT_EQ(first, "tavgps replay: " + row.Counts) << where;
      // Status 1 means that no sentence was accepted, and the message then names the input, here
      // "-".
      if (row.Status == 1)
        EXPECT_NE(run.Err.find("nothing decodable in -"), std::string::npos) << where;
    }
  }
}

// When most input is refused the summary names the likely cause and the option that reads it;
// a refusal of a few among many names nothing.
TEST(ReplayTest, NamesTheLikelyCauseWhenMostInputIsRefused) {
  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47";
  const std::string gnGga = "$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*59";
  // With 1200 lines a count passes 999, which shows the hints writing 1,200 with a separator,
  // while the tallies of the first line are written without one.
  std::string lfOnly, crCrLf, doubled, gnMostly, gpMostly;
  for (int i = 0; i < 1200; ++i) {
    lfOnly += gga + "\n";
    crCrLf += gga + "\r\r\n";
    doubled += "$" + gga + "\r\n";
    gnMostly += gnGga + "\r\n";
    gpMostly += gga + "\r\n";
  }
  // A single sentence of the other talker tips each input. In gnMostly 1200 of 1201 are refused,
  // which earns a hint although the one accepted GGA makes the status 0; in gpMostly 1 of 1201 is
  // refused, which earns none.
  gnMostly += gga + "\r\n";
  gpMostly += gnGga + "\r\n";
  // Settings is the text after "read with": the talkers come out sorted, so "GP,GL" reads GL,GP.
  // Empty input gets its own wording, which points to --allow-empty; refused input doesn't.
  const struct {
    std::string Input;
    std::vector<std::string> Options;
    int Status;
    std::string Settings;
    std::string Hints;  // the lines after the settings
  } rows[] = {
      {lfOnly, {"--strict-framing"}, 1, "talkers *, strict framing (CRLF)",
       "tavgps replay: 1,200 lines end without CR: lenient framing reads them (leave out "
       "--strict-framing)\ntavgps replay: nothing decodable in -\n"},
      {lfOnly, {}, 0, "talkers *, lenient framing", ""},
      {crCrLf, {"--strict-framing"}, 1, "talkers *, strict framing (CRLF)",
       "tavgps replay: 1,200 lines end in CR CR LF: lenient framing reads them (leave out "
       "--strict-framing)\ntavgps replay: nothing decodable in -\n"},
      {doubled, {"--strict-framing"}, 1, "talkers *, strict framing (CRLF)",
       "tavgps replay: 1,200 sentences start with \"$$\": lenient framing reads them (leave out "
       "--strict-framing)\ntavgps replay: nothing decodable in -\n"},
      {gnMostly, {"--talkers", "GP"}, 0, "talkers GP, lenient framing",
       "tavgps replay: 1,200 sentences refused by talker GN: --talkers '*'\n"},
      {gnMostly, {"--talkers", "GP,GL", "--strict-framing"}, 0,
       "talkers GL,GP, strict framing (CRLF)",
       "tavgps replay: 1,200 sentences refused by talker GN: --talkers '*'\n"},
      {gpMostly, {"--talkers", "GP", "--strict-framing"}, 0, "talkers GP, strict framing (CRLF)",
       ""},
      {"", {}, 1, "talkers *, lenient framing",
       "tavgps replay: nothing decodable in - (--allow-empty accepts that)\n"},
  };
  for (const auto& row : rows) {
    for (const char* chunk : {"5", "4096"}) {
      std::vector<std::string> args = row.Options;
      args.insert(args.end(), {"--quiet", "--chunk", chunk, "-"});
      const TRun run = Replay(args, row.Input);
      // Names the row by its options, since printing the input would put 1200 sentences into each
      // failure message.
      const std::string where = ::testing::PrintToString(row.Options) + " chunk " + chunk;
      EXPECT_EQ(run.Status, row.Status) << where;
      // Cuts off the first line with the counts and compares the remainder as a whole, so an extra
      // hint fails as surely as a missing one.
      const std::string rest = run.Err.substr(run.Err.find('\n') + 1);
      EXPECT_EQ(rest, "tavgps replay: read with " + row.Settings + "\n" + row.Hints) << where;
    }
  }
  // A file is tallied in a second pass, only when the counts call for it.
  const std::string lf = std::string(TAVGPS_SOURCE_DIR) + "/data/framing_lf.nmea";
  // One recording earns a different hint for each setting: lenient framing reads its bare LF
  // lines, so only the talker filter is left to blame, while strict framing stumbles over the line
  // ends. The newlines around the expected text make sure it is a complete line.
  const TRun file = Replay({"--quiet", "--talkers", "GP", lf});
  EXPECT_NE(file.Err.find("\ntavgps replay: 324 sentences refused by talker GN: --talkers '*'\n"),
            std::string::npos)
      << file.Err;
  const TRun strict = Replay({"--quiet", "--strict-framing", lf});
  EXPECT_NE(strict.Err.find("\ntavgps replay: 564 lines end without CR: lenient framing reads "
                            "them (leave out --strict-framing)\n"),
            std::string::npos)
      << strict.Err;
}

}  // namespace
}  // namespace tavgps::tool
