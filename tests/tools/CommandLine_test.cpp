// Every subcommand's help and usage errors, and the statuses of the whole tool, as one table
// (the errors of devices are in DeviceErrorTest.cpp, per platform).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/ToolRun.h"

namespace tavgps::tool {
namespace {

// Input for the gpx row that must fail on writing: with a readable recording, the output path is
// what remains to go wrong. A missing input would also end with status 1, but with "cannot read".
const std::string kSample = std::string(TAVGPS_SOURCE_DIR) + "/data/sample_route.nmea";

// A row holds the arguments, the expected status, then text expected on standard output and on
// standard error. Status 2 stands for a refused command line and 1 for an accepted one whose work
// fails: "replay" without FILE gives 2, with /nonexistent/route.nmea 1. Output may come with a
// failure, as "replay -" still writes its "fix" text before ending with 1; --allow-empty turns
// that into 0.
TEST(CommandLine, StatusAndMessagesOfEveryCommand) {
  // Several rows sit just past a limit: COM255 after COM254, a waypoint name of 17 letters where
  // 16 are allowed, longitude -180.01. The row "replay monitor" takes the second word as a file
  // name, so it needs a working directory without a file called monitor.
  ExpectRows({
      // The tool.
      {{"--help"}, 0, "Subcommands:", ""},
      {{"--version"}, 0, "tavgps 3.12\n", ""},
      {{}, 2, "", "A subcommand is required"},
      {{"frobnicate"}, 2, "", "tavgps: unknown command \"frobnicate\""},
      {{"--frobnicate"}, 2, "", "--frobnicate"},
      // Help: every option described, with an example.
      {{"replay", "--help"}, 0, "- reads standard input", ""},
      {{"replay", "--help"}, 0, "Example: --chunk 1", ""},
      {{"gpx", "--help"}, 0, "Example: --out route.gpx", ""},
      {{"simulate", "--help"}, 0, "Example: --speed 10", ""},
      {{"simulate", "--help"}, 0, "Example: --rate 5", ""},
      {{"monitor", "--help"}, 0, "Example: --upload-waypoint HOME,48.1173,11.5166667", ""},
      {{"monitor", "--help"}, 0, "Example: tavgps monitor /dev/ttyUSB0", ""},
      {{"monitor", "--help"}, 0, "Example: --stop-bits 2", ""},
      {{"record", "--help"}, 0, "Example: --format log", ""},
      // replay
      {{"replay"}, 2, "", "tavgps replay: FILE is required"},
      {{"replay", "--chunk"}, 2, "", "tavgps replay: --chunk"},
      {{"replay", "--chunk", "0", "-"}, 2, "", "--chunk"},
      {{"replay", "--chunk", "12x", "-"}, 2, "", "12x"},
      {{"replay", "--verbose", "-"}, 2, "", "--verbose"},
      {{"replay", "a.nmea", "b.nmea"}, 2, "", "b.nmea"},
      // Another command's name after a command: parsed with every command set up.
      {{"replay", "a.nmea", "monitor"}, 2, "",
       "tavgps replay: The following argument was not expected: monitor"},
      {{"replay", "monitor"}, 1, "", "tavgps replay: cannot read monitor"},
      {{"replay", "/nonexistent/route.nmea"}, 1, "", "cannot read /nonexistent/route.nmea"},
      {{"replay", "-"}, 1, "\"fix\"", "nothing decodable in -"},
      {{"replay", "--allow-empty", "-"}, 0, "\"fix\"", "0 sentences accepted"},
      // gpx
      {{"gpx"}, 2, "", "tavgps gpx: FILE is required"},
      {{"gpx", "/nonexistent/route.nmea"}, 1, "", "cannot read /nonexistent/route.nmea"},
      {{"gpx", "-"}, 1, "<gpx", "no GGA sentence with a fix in -"},
      {{"gpx", kSample, "--out", "/nonexistent/dir/x.gpx"}, 1, "", "cannot write"},
      // simulate
      {{"simulate"}, 2, "",
       "tavgps simulate: give one of PORT, --serve tcp://[HOST]:PORT or --to udp://HOST:PORT"},
      {{"simulate", "ttyUSB0"}, 2, "",
       "PORT is COM1 ... COM254, a device path (/dev/ttyUSB0, \\\\.\\COM12) or a network source"},
      {{"simulate", "tcp://127.0.0.1:10110"}, 2, "",
       "tavgps simulate: PORT is a serial port; a network source is played with --serve"},
      {{"monitor", "gpsd://host/"}, 2, "", "\"gpsd://host/\" is not a source (the device path is "
       "empty). Accepted sources: tcp://HOST:PORT"},
      {{"simulate", "/dev/null", "a", "b"}, 2, "", "b"},
      {{"simulate", "/dev/null", "--speed", "0"}, 2, "", "--speed"},
      {{"simulate", "/dev/null", "--rate", "2", "--speed", "3"}, 2, "", "excludes"},
      {{"simulate", "/dev/null", "--baud", "4801"}, 2, "", "--baud"},
      {{"simulate", "/dev/null", "--fast"}, 2, "", "--fast"},
      {{"simulate", "/dev/null", "/nonexistent/route.nmea"}, 1, "",
       "cannot read /nonexistent/route.nmea"},
      // monitor
      {{"monitor"}, 2, "", "tavgps monitor: PORT is required"},
      {{"monitor", "COM255"}, 2, "", "not \"COM255\""},
      {{"monitor", "COM1", "COM2"}, 2, "", "COM2"},
      {{"monitor", "COM1", "--delay", "1.5"}, 2, "", "--delay"},
      {{"monitor", "COM1", "--seconds", "0"}, 2, "", "--seconds"},
      {{"monitor", "COM1", "--parity", "sometimes"}, 2, "", "sometimes"},
      {{"monitor", "COM1", "--data-bits", "9"}, 2, "", "--data-bits"},
      {{"monitor", "COM1", "--stop-bits", "1.5"}, 2, "",
       "--data-bits 8 --stop-bits 1.5: Invalid data-width and stop-bits combination."},
      {{"monitor", "COM1", "--data-bits", "5", "--stop-bits", "2"}, 2, "",
       "--data-bits 5 --stop-bits 2: Invalid data-width and stop-bits combination."},
      {{"monitor", "COM1", "--upload-waypoint", "HOME,48.1"}, 2, "", "NAME,LAT,LON"},
      {{"monitor", "COM1", "--upload-waypoint", "HOME,N48,11"}, 2, "", "latitude \"N48\""},
      {{"monitor", "COM1", "--upload-waypoint", "HOME,90.5,11"}, 2, "", "within -90 ... 90"},
      {{"monitor", "COM1", "--upload-waypoint", "HOME,48,-180.01"}, 2, "",
       "within -180 ... 180"},
      {{"monitor", "COM1", "--upload-waypoint", ",48,11"}, 2, "", "name is empty"},
      {{"monitor", "COM1", "--upload-waypoint", "HO*ME,48,11"}, 2, "", "HO*ME"},
      {{"monitor", "COM1", "--upload-waypoint", "ABCDEFGHIJKLMNOPQ,48,11"}, 2, "",
       "longer than 16"},
      {{"monitor", "COM1", "--upload-route", "WPT1,,WPT2"}, 2, "", "name is empty"},
      {{"monitor", "COM1", "--watch"}, 2, "", "--watch"},
      // --talkers: the component's own check and message, in every subcommand that decodes.
      {{"monitor", "COM1", "--talkers", "GPS"}, 2, "",
       "tavgps monitor: --talkers: Invalid talker list \"GPS\": give two-letter talker "
       "identifiers separated by commas, or *."},
      {{"replay", "--talkers", "GP,", "-"}, 2, "", "--talkers: Invalid talker list \"GP,\""},
      {{"gpx", "--talkers", "GP,*", "-"}, 2, "", "--talkers: Invalid talker list \"GP,*\""},
      {{"record", "/dev/ttyUSB99", "--out", "/dev/null", "--talkers", ""}, 2, "",
       "--talkers"},
      {{"record", "/dev/ttyUSB99", "--out", "/dev/null", "--talkers", "g1"}, 2, "",
       "--talkers: Invalid talker list \"g1\""},
      {{"replay", "--help"}, 0, "Example: --talkers GP,GL,GN", ""},
      // record
      {{"record", "/dev/ttyUSB99"}, 2, "", "--out is required"},
      {{"record", "/dev/ttyUSB99", "--out", "x", "--format", "csv"}, 2, "", "csv"},
      {{"record", "/dev/ttyUSB99", "--out", "/nonexistent/dir/x.nmea"}, 1, "",
       "cannot write /nonexistent/dir/x.nmea"},
  });
}

TEST(CommandLine, TopLevelHelpListsEachCommandOnOneLine) {
  // One run serves all five names, since the top-level help lists them together.
  const TRun run = RunTavgps({"--help"});
  for (const char* name : {"replay", "gpx", "simulate", "monitor", "record"}) {
    // The newline and two spaces tie the name to the start of an indented line, and the space
    // after it rules out longer words, so "gpx" inside a description or a file name does not
    // match.
    const std::size_t at = run.Out.find(std::string("\n  ") + name + " ");
    // Must stop here: npos + 1 wraps to 0, and the lines below would then measure the first line
    // of the help instead.
    ASSERT_NE(at, std::string::npos) << name << "\n" << run.Out;
    // The match begins at the newline before the entry, so the search starts one further on; from
    // there it finds the entry's own end.
    const std::size_t end = run.Out.find('\n', at + 1);
    // With at 10 and end 50 this takes the 39 characters from 11 to 49, without either newline. If
    // the entry is the last text and has no newline, end is npos and substr stops at the end of
    // the text.
    const std::string line = run.Out.substr(at + 1, end - at - 1);
    // The indent and the space after the name use 3 of the 10, so something must follow on the
    // same line: "replay" needs at least 17 characters, and a description moved wholly to the next
    // line fails.
    EXPECT_GT(line.size(), std::string(name).size() + 10) << line;
  }
}

// Walks the help line by line, holding in pending the entry that still waits for its example.
TEST(CommandLine, EveryOptionOfEverySubcommandHasAnExample) {
  for (const char* name : {"replay", "gpx", "simulate", "monitor", "record"}) {
    const TRun run = RunTavgps({name, "--help"});
    // A failed run may print no entries at all, and the scan below would then pass without having
    // checked anything.
    ASSERT_EQ(run.Status, 0) << name;
    std::istringstream lines(run.Out);
    std::string line, option;
    // An option's description may wrap onto following lines; its example ends it.
    for (std::string pending; std::getline(lines, line);) {
      // rfind with position 0 is a prefix test. Exactly two spaces must come before the dashes or
      // the word, so a deeper-indented "--chunk" in wrapped text opens no entry, nor does a line
      // that begins with a single-dash form.
      const bool starts = line.rfind("  --", 0) == 0 || line.rfind("  FILE", 0) == 0 ||
                          line.rfind("  PORT", 0) == 0;
      if (starts) {
        // A new entry while one is pending means the earlier one ended without an example.
        // ADD_FAILURE does not leave the test, so further gaps are reported in the same run.
        if (!pending.empty()) ADD_FAILURE() << name << ": no example for " << pending;
        pending = line;
      }
      // Comes after the start check so that an example on the entry's own line counts for that
      // entry and not for the one before it.
      if (!pending.empty() && line.find("Example:") != std::string::npos) pending.clear();
      // A blank line closes a group, whose last entry has no following entry in the group to
      // reveal a missing example.
      if (line.empty() && !pending.empty()) {
        ADD_FAILURE() << name << ": no example for " << pending;
        // Without this the same entry would be reported again at the next entry or blank line.
        pending.clear();
      }
    }
  }
}

}  // namespace
}  // namespace tavgps::tool
