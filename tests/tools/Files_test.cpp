// The files the subcommands read and write, as a user meets them: every failure names the file
// and the system's reason, and a failed run leaves an existing output as it was and no
// temporary file beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/ToolRun.h"

namespace tavgps::tool {
namespace {

namespace fs = std::filesystem;

const std::string kSample = std::string(TAVGPS_SOURCE_DIR) + "/data/sample_route.nmea";

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder of its own per test, holding one earlier output.
class OutputFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir_ = fs::path(::testing::TempDir()) /
           ("tavgps-files-" + std::string(::testing::UnitTest::GetInstance()
                                              ->current_test_info()
                                              ->name()));
    fs::remove_all(Dir_);
    fs::create_directories(Dir_);
    std::ofstream(Earlier(), std::ios::binary) << "the earlier output\n";
  }
  void TearDown() override { fs::remove_all(Dir_); }
  std::string Earlier() const { return (Dir_ / "earlier.out").string(); }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir_))
      names.push_back(entry.path().filename().string());
    return names;
  }
  fs::path Dir_;
};

TEST_F(OutputFiles, AFailedRunLeavesTheEarlierOutputAndNothingElse) {
  const std::string dir = Dir_.string();
  const struct {
    std::vector<std::string> Args;
    std::string Input;
    std::string ErrHas;
  } rows[] = {
      // A directory is no recording.
      {{"gpx", dir, "--out", Earlier()}, "", "cannot read " + dir + ": Is a directory"},
      {{"replay", dir}, "", "cannot read " + dir + ": Is a directory"},
      {{"simulate", "/dev/null", dir}, "", "cannot read " + dir + ": Is a directory"},
      {{"gpx", dir + "/missing.nmea", "--out", Earlier()}, "",
       "cannot read " + dir + "/missing.nmea: No such file or directory"},
      // Nothing to write: the track would be empty.
      {{"gpx", "-", "--out", Earlier()}, "$GPGGA,103000.00,,,,,0,00,99.99,,,,,,*64\r\n",
       "nothing written to " + Earlier()},
      // The port cannot be opened: the recording never starts.
      {{"record", dir + "/no-such-port", "--out", Earlier(), "--seconds", "1"}, "",
       "Cannot open " + dir + "/no-such-port"},
      // An output that is a directory, or in a folder that does not exist.
      {{"gpx", kSample, "--out", dir}, "", "cannot write " + dir + ": Is a directory"},
      {{"gpx", kSample, "--out", dir + "/missing/x.gpx"}, "",
       "cannot write " + dir + "/missing/x.gpx: No such file or directory"},
      {{"record", "/dev/null", "--out", dir + "/missing/x.nmea"}, "",
       "cannot write " + dir + "/missing/x.nmea: No such file or directory"},
  };
  for (const auto& row : rows) {
    const TRun run = RunTavgps(row.Args, row.Input);
    const std::string where = Joined(row.Args);
    EXPECT_EQ(run.Status, 1) << where << "\n" << run.Err;
    EXPECT_NE(run.Err.find(row.ErrHas), std::string::npos) << where << "\n" << run.Err;
    EXPECT_EQ(Contents(Earlier()), "the earlier output\n") << where;
    EXPECT_EQ(Names(), std::vector<std::string>{"earlier.out"}) << where;
  }
}

TEST_F(OutputFiles, ASuccessfulRunReplacesTheOutputWhole) {
  const TRun run = RunTavgps({"gpx", kSample, "--out", Earlier()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string gpx = Contents(Earlier());
  EXPECT_EQ(gpx.rfind("<?xml", 0), 0u) << gpx.substr(0, 80);
  EXPECT_EQ(gpx.substr(gpx.size() - 7), "</gpx>\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"earlier.out"});
}

// Each numeric option says its range in plain numbers (CLI11's own check printed the largest
// double whole: 309 digits).
TEST(CommandLine, NumericOptionsStateTheirRangeInPlainNumbers) {
  ExpectRows({
      {{"replay", "--chunk", "0", "-"}, 2, "",
       "tavgps replay: --chunk: must be a whole number, 1 or more, not \"0\""},
      {{"replay", "--chunk", "-3", "-"}, 2, "", "must be a whole number, 1 or more, not \"-3\""},
      {{"simulate", "/dev/null", "--speed", "0"}, 2, "",
       "tavgps simulate: --speed: must be a number above 0, not \"0\""},
      {{"simulate", "/dev/null", "--rate", "-1"}, 2, "",
       "--rate: must be a number above 0, not \"-1\""},
      {{"simulate", "/dev/null", "--seconds", "inf"}, 2, "",
       "--seconds: must be a number above 0, not \"inf\""},
      {{"monitor", "COM1", "--seconds", "0"}, 2, "",
       "--seconds: must be a number above 0, not \"0\""},
      {{"monitor", "COM1", "--warn-after", "nan"}, 2, "",
       "--warn-after: must be a number above 0, not \"nan\""},
      {{"monitor", "COM1", "--delay", "0"}, 2, "",
       "--delay: must be a whole number from 1 to 86400000, not \"0\""},
      {{"record", "COM1", "--out", "x", "--delay", "86400001"}, 2, "",
       "--delay: must be a whole number from 1 to 86400000, not \"86400001\""},
      {{"record", "COM1", "--out", "x", "--seconds", "-0.5"}, 2, "",
       "--seconds: must be a number above 0, not \"-0.5\""},
  });
}

}  // namespace
}  // namespace tavgps::tool
