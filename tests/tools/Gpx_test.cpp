// The GPX writer: its escaping, and a track read back by gpsbabel, point for point against the
// fixes the replay of the same recording reports.
#include <gtest/gtest.h>
#include <stdio.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/SentenceLines.h"
#include "tavgps/GpxTrack.h"
#include "tavgps/XmlWriter.h"
#include "tools/ToolRun.h"

namespace tavgps::tool {
namespace {

// TAVGPS_SOURCE_DIR comes from the build, so the recording is found whatever folder the test is
// started in.
const std::string kSample = std::string(TAVGPS_SOURCE_DIR) + "/data/sample_route.nmea";

// The last row fixes a rule for callers: the text is taken as raw, so an entity already in it is
// escaped again, and &amp; becomes &amp;amp;. Text must therefore be escaped exactly once.
TEST(XmlWriter, EscapesTheFiveSpecialCharacters) {
  const struct {
    const char* Text;
    const char* Escaped;
  } rows[] = {
      {"plain", "plain"},
      {"a & b", "a &amp; b"},
      {"<trk>", "&lt;trk&gt;"},
      {"say \"hi\" & 'bye'", "say &quot;hi&quot; &amp; &apos;bye&apos;"},
      {"&amp;", "&amp;amp;"},
  };
  for (const auto& row : rows) EXPECT_EQ(XmlEscape(row.Text), row.Escaped) << row.Text;
}

TEST(XmlWriter, NestsAndEscapesAttributesAndText) {
  std::ostringstream out;
  TXmlWriter xml(out);
  xml.Open("a", {{"k", "x\"<y"}});
  xml.Open("b");
  xml.Leaf("c", "1 < 2");
  // Both a and b are still open at this point. Finish has to close them from the inside out, each
  // at the indent it was opened with, so a caller need not close elements one by one.
  xml.Finish();
  EXPECT_EQ(out.str(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<a k=\"x&quot;&lt;y\">\n"
            "  <b>\n"
            "    <c>1 &lt; 2</c>\n"
            "  </b>\n"
            "</a>\n");
}

TEST(GpxTrack, OnePointPerGgaWithAFix) {
  // The first GGA has quality 0 and gives no point. The RMC brings the date, which both later
  // points use although the second has no RMC of its own. Latitude 4807.03812 is 48 + 7.03812 / 60
  // = 48.117302 degrees; S and W turn the last point's degrees negative. Its quality 2 gives dgps,
  // even though the GSA before it reports a 3D fix.
  std::istringstream in(
      "$GPGGA,103000.00,,,,,0,00,99.99,,,,,,*64\r\n"
      "$GPRMC,103004.00,A,4807.03812,N,01131.00099,E,1.915,68.69,150624,3.9,E,A*31\r\n"
      "$GPGSA,A,3,02,05,06,09,12,15,18,20,25,29,,,2.03,1.15,1.67*0E\r\n"
      "$GPGGA,103004.00,4807.03812,N,01131.00099,E,1,10,1.15,519.5,M,47.4,M,,*50\r\n"
      "$GPGGA,103005.00,4807.03862,S,01131.00236,W,2,09,1.25,519.6,M,47.4,M,,*55\r\n");
  std::ostringstream gpx;
  TGpxOptions options;
  options.TrackName = "R&D <test>";
  // The return value counts the points written, not the GGA sentences read: two out of three.
  EXPECT_EQ(WriteGpxTrack(in, gpx, options), 2u);
  EXPECT_EQ(gpx.str(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"tavgps 3.12\" "
            "xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
            "  <trk>\n"
            "    <name>R&amp;D &lt;test&gt;</name>\n"
            "    <trkseg>\n"
            "      <trkpt lat=\"48.117302000\" lon=\"11.516683167\">\n"
            "        <ele>519.500</ele>\n"
            "        <time>2024-06-15T10:30:04.000Z</time>\n"
            "        <fix>3d</fix>\n"
            "        <sat>10</sat>\n"
            "        <hdop>1.15</hdop>\n"
            "      </trkpt>\n"
            "      <trkpt lat=\"-48.117310333\" lon=\"-11.516706000\">\n"
            "        <ele>519.600</ele>\n"
            "        <time>2024-06-15T10:30:05.000Z</time>\n"
            "        <fix>dgps</fix>\n"
            "        <sat>9</sat>\n"
            "        <hdop>1.25</hdop>\n"
            "      </trkpt>\n"
            "    </trkseg>\n"
            "  </trk>\n"
            "</gpx>\n");
}

// Runs a shell command and returns its whole output. status is 0 only if the command ran and
// exited with 0; it is -1 if the pipe could not be opened, and otherwise what pclose reports.
std::string Command(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[4096];
  // Reads to the end before pclose: closing the pipe while the command still writes could end it
  // with SIGPIPE and spoil its status.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
  status = ::pclose(pipe);
  return output;
}

// Starts with one cell and adds one at each comma, so empty fields keep their place: "a,,b" gives
// three cells, and an empty line gives one empty cell. Quotes are dropped without being
// interpreted, so a field is taken to hold no comma.
std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells(1);
  for (const char ch : line) {
    if (ch == ',') cells.emplace_back();
    else if (ch != '\r' && ch != '"') cells.back() += ch;
  }
  return cells;
}

// One shape for the points read back from the GPX file and for the replay's events, so the two can
// be compared field by field.
struct TPoint {
  double Latitude, Longitude, Altitude;
};

// A GPX file's track as gpsbabel reads it back (-t: the track's points, not waypoints), in
// unicsv: `header` gets its first line, `lines` holds the rest, a line a point. gpsbabel belongs
// to the test's tools (scripts/install-deps.sh): without it this fails.
void ReadBackWithGpsbabel(const std::string& gpxPath, std::istringstream& lines,
                          std::string& header) {
  int status = 0;
  // stderr is joined to the output so that a failure message of gpsbabel, or the shell's when it
  // is not installed, shows up in the assertion below.
  const std::string csv =
      Command("gpsbabel -t -i gpx -f '" + gpxPath + "' -o unicsv -F - 2>&1", status);
  // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore wrap
  // the call in ASSERT_NO_FATAL_FAILURE, or they would go on with an empty header.
  ASSERT_EQ(status, 0) << "gpsbabel: " << csv;
  lines.str(csv);
  ASSERT_TRUE(std::getline(lines, header));
}

TEST(GpxTrack, GpsbabelReadsBackTheFixesTheReplayReports) {
  const std::string gpxPath = ::testing::TempDir() + "sample_route.gpx";
  const TRun gpx = RunTavgps({"gpx", kSample, "--out", gpxPath});
  ASSERT_EQ(gpx.Status, 0) << gpx.Err;

  std::istringstream lines;
  std::string line;
  ASSERT_NO_FATAL_FAILURE(ReadBackWithGpsbabel(gpxPath, lines, line));
  // Columns are found by name, so the order in which gpsbabel writes them does not matter.
  std::map<std::string, std::size_t> column;
  const std::vector<std::string> header = Cells(line);
  for (std::size_t i = 0; i < header.size(); ++i) column[header[i]] = i;
  // Checked before use, because column[name] would add a missing name with index 0 and quietly
  // read the first column in its place.
  for (const char* name : {"Latitude", "Longitude", "Altitude", "Date", "Time", "Satellites", "HDOP"})
    ASSERT_EQ(column.count(name), 1u) << name << " in " << line;
  std::vector<TPoint> track;
  while (std::getline(lines, line)) {
    const std::vector<std::string> cells = Cells(line);
    // A row as long as the header makes each index in column valid for cells.
    ASSERT_EQ(cells.size(), header.size()) << line;
    const TPoint point{std::stod(cells[column["Latitude"]]), std::stod(cells[column["Longitude"]]),
                       std::stod(cells[column["Altitude"]])};
    // The replay reports a position only when it changes, while the GPX file has a point for each
    // fix. Dropping a point equal to the one before it makes the two lists comparable; a return to
    // an earlier position later on is kept.
    if (track.empty() || point.Latitude != track.back().Latitude ||
        point.Longitude != track.back().Longitude || point.Altitude != track.back().Altitude)
      track.push_back(point);
    if (track.size() == 1) {
      // The first fix of the route, 10:30:04 on 15 June 2024, ten satellites, HDOP 1.15.
      EXPECT_EQ(cells[column["Date"]], "2024/06/15");
      // The first eight characters are hh:mm:ss; a fraction of a second after them is left out of
      // the comparison.
      EXPECT_EQ(cells[column["Time"]].substr(0, 8), "10:30:04");
      EXPECT_EQ(cells[column["Satellites"]], "10");
      EXPECT_EQ(std::stod(cells[column["HDOP"]]), 1.15);
    }
  }

  // The replay's position changes, in order, are the track's points with repeats dropped.
  const TRun replay = RunTavgps({"replay", kSample});
  ASSERT_EQ(replay.Status, 0);
  std::vector<TPoint> fixes;
  std::istringstream events(replay.Out);
  while (std::getline(events, line)) {
    const auto event = nlohmann::json::parse(line);
    if (event.value("event", "") != "OnPosition3DChange") continue;
    fixes.push_back({event["Latitude"], event["Longitude"], event["Altitude"]});
  }
  ASSERT_GT(fixes.size(), 200u);
  // Every point is one of them, in order. The one change the track lacks is the fix lost at
  // 10:32:11: that GGA's empty fields set the altitude to 0, and a point needs a fix.
  std::size_t next = 0;
  // Collects the fixes that no track point matches. Both lists are in time order, so one forward
  // pass is enough: fixes passed over while looking for a point go here, and so do those left
  // after the last point.
  std::vector<TPoint> unmatched;
  for (const TPoint& point : track) {
    // The coordinates have been through decimal text twice, so they are compared within a
    // tolerance: 1e-6 of a degree is about 0.1 m of latitude. The altitude is allowed a
    // thousandth, the last decimal the GPX file carries.
    const auto same = [&point](const TPoint& fix) {
      return std::fabs(fix.Latitude - point.Latitude) < 1e-6 &&
             std::fabs(fix.Longitude - point.Longitude) < 1e-6 &&
             std::fabs(fix.Altitude - point.Altitude) < 1e-3;
    };
    while (next < fixes.size() && !same(fixes[next])) unmatched.push_back(fixes[next++]);
    // Running out of fixes means this point is missing from the replay or out of order.
    ASSERT_LT(next, fixes.size()) << "a track point the replay never reported: "
                                  << point.Latitude << ", " << point.Longitude;
    // Uses up the matched fix, so that no two points can be matched to the same one.
    ++next;
  }
  while (next < fixes.size()) unmatched.push_back(fixes[next++]);
  // With the 242 points below, this one fix accounts for all 243 position changes of the replay.
  ASSERT_EQ(unmatched.size(), 1u);
  EXPECT_EQ(unmatched[0].Altitude, 0.0);
  EXPECT_EQ(track.size(), 242u);
}

// A recording as it comes (LF line ends, GN positions) gives its points with the tool's
// defaults; read as the control does, none, and the summary says what reads them.
TEST(GpxCommand, ReadsRecordingsAsTheyComeAndNamesWhyNotWhenStrict) {
  const std::string lf = std::string(TAVGPS_SOURCE_DIR) + "/data/framing_lf.nmea";
  // The tool's messages are compared whole, so a hint too many fails as well. In the second row
  // only the framing is named, although the same talkers make the third row report 324 refused
  // sentences. Without a single point the status is 1.
  const struct {
    std::vector<std::string> Options;
    int Status;
    std::string Err;
  } rows[] = {
      {{}, 0, "tavgps gpx: 37 track points; read with talkers *, lenient framing\n"},
      {{"--talkers", "GP", "--strict-framing"}, 1,
       "tavgps gpx: 0 track points; read with talkers GP, strict framing (CRLF)\n"
       "tavgps gpx: 564 lines end without CR: lenient framing reads them (leave out "
       "--strict-framing)\n"
       "tavgps gpx: no GGA sentence with a fix in " + lf + "\n"},
      {{"--talkers", "GP"}, 1,
       "tavgps gpx: 0 track points; read with talkers GP, lenient framing\n"
       "tavgps gpx: 324 sentences refused by talker GN: --talkers '*'\n"
       "tavgps gpx: no GGA sentence with a fix in " + lf + "\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> args = {"gpx", lf};
    args.insert(args.end(), row.Options.begin(), row.Options.end());
    const TRun run = RunTavgps(args);
    EXPECT_EQ(run.Status, row.Status) << ::testing::PrintToString(row.Options);
    EXPECT_EQ(run.Err, row.Err) << ::testing::PrintToString(row.Options);
  }
}

// A receiver that reports its fix under two talkers for the same second ($GPGGA then $GLGGA)
// gives one track point per second, as gpsbabel reads the file back.
TEST(GpxTrack, OnePointPerEpochWhenTwoTalkersSendGga) {
  std::string recording;
  // Stays within one digit, since the time is built as "10300" plus the second. The latitude grows
  // with it, from 4807.03804 to 4807.03809, so each second has a position of its own.
  for (int second = 4; second < 10; ++second) {
    const std::string time = "10300" + std::to_string(second) + ".00";
    const std::string latitude = "4807.0" + std::to_string(3800 + second);
    // The RMC comes first in each second, so the date is known when the GGA sentences arrive.
    recording += test::Line("$GPRMC," + time + ",A," + latitude +
                            ",N,01131.00099,E,1.915,68.69,150624,3.9,E,A");
    // Both talkers send the same time and position: twelve GGA sentences in all, from which six
    // points must come.
    for (const char* talker : {"GP", "GL"})
      recording += test::Line("$" + std::string(talker) + "GGA," + time + "," + latitude +
                              ",N,01131.00099,E,1,10,1.15,519.5,M,47.4,M,,");
  }
  const std::string path = ::testing::TempDir() + "two_talkers.nmea";
  // The temporary stream is closed at the end of this statement, so the recording is complete on
  // disk before the tool reads it. Binary mode keeps its line ends unchanged.
  std::ofstream(path, std::ios::binary) << recording;
  const std::string gpxPath = ::testing::TempDir() + "two_talkers.gpx";
  const TRun gpx = RunTavgps({"gpx", path, "--talkers", "*", "--out", gpxPath});
  ASSERT_EQ(gpx.Status, 0) << gpx.Err;
  EXPECT_NE(gpx.Err.find("6 track points"), std::string::npos) << gpx.Err;

  std::istringstream lines;
  std::string line;
  ASSERT_NO_FATAL_FAILURE(ReadBackWithGpsbabel(gpxPath, lines, line));
  std::vector<std::string> times;
  std::size_t timeColumn = 0;
  const std::vector<std::string> header = Cells(line);
  while (timeColumn < header.size() && header[timeColumn] != "Time") ++timeColumn;
  // Without this check a missing Time column would make the loop below index past the end of each
  // row.
  ASSERT_LT(timeColumn, header.size()) << line;
  while (std::getline(lines, line)) times.push_back(Cells(line)[timeColumn].substr(0, 8));
  // The whole list is compared, so a second point for the same epoch would show up as a repeated
  // time. The parentheses keep the commas in the braces from being taken as macro arguments.
  EXPECT_EQ(times, (std::vector<std::string>{"10:30:04", "10:30:05", "10:30:06", "10:30:07",
                                              "10:30:08", "10:30:09"}));
}

}  // namespace
}  // namespace tavgps::tool
