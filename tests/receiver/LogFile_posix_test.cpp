// Appending a record to a real file: whole or not at all, on a disk that fills, on a file
// system that is read-only, and where there is no file to be had.
#include "receiver/LogFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "receiver/SmallTmpfs.h"

namespace tavgps::test {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Records of one length, told apart by their number.
std::string Record(int n) {
  std::string number = std::to_string(1000 + n);
  return "06.05.2024 12:34:56 $GPTXT,01,01,02,record " + number + "*00\r\n";
}

class PosixLogFile : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(disk_.Mounted()) << "cannot mount a tmpfs: " << disk_.Error();
  }
  fs::path Log() const { return disk_.Dir() / "NMEA.log"; }
  std::string LogText() const { return disk_.DirText() + "NMEA.log"; }

  TSmallTmpfs disk_{"64k"};
};

TEST_F(PosixLogFile, CreatesTheFileAndAppendsRecordsInOrder) {
  EXPECT_TRUE(AppendLogRecord(LogText(), Record(1)).Written);
  EXPECT_TRUE(AppendLogRecord(LogText(), Record(2)).Written);
  EXPECT_EQ(ReadFile(Log()), Record(1) + Record(2));
}

struct TEarlierCase {
  const char* Earlier;
  const char* Expected;  // before the new record
};

// A line torn by a crash or by an earlier version is left as it is, but never continued.
TEST_F(PosixLogFile, ARecordAlwaysStartsItsOwnLine) {
  const TEarlierCase cases[] = {
      {"", ""},
      {"earlier\r\n", "earlier\r\n"},
      {"earlier\n", "earlier\n"},
      {"06.05.2024 12:34:56 $GPGGA,12", "06.05.2024 12:34:56 $GPGGA,12\r\n"},
      {"earlier\r", "earlier\r\r\n"},
  };
  for (const TEarlierCase& c : cases) {
    WriteFile(Log(), c.Earlier);
    const TLogWrite write = AppendLogRecord(LogText(), Record(1));
    EXPECT_TRUE(write.Written) << c.Earlier << ": " << write.Reason;
    EXPECT_EQ(ReadFile(Log()), c.Expected + Record(1)) << testing::PrintToString(c.Earlier);
  }
}

TEST_F(PosixLogFile, ARecordThatDoesNotFitIsCutBackAndTheNextOneFollowsWhole) {
  ASSERT_TRUE(AppendLogRecord(LogText(), Record(0)).Written);
  ASSERT_GT(disk_.Fill(), 0u);
  // The log grows into the rest of its last page until a record no longer fits.
  int n = 1;
  std::string expected = Record(0);
  TLogWrite write;
  for (; n < 200; ++n) {
    const std::uintmax_t before = fs::file_size(Log());
    write = AppendLogRecord(LogText(), Record(n));
    if (!write.Written) {
      // Part of this record had room: the system wrote that part, and it was taken back.
      EXPECT_NE(before % static_cast<std::uintmax_t>(sysconf(_SC_PAGESIZE)), 0u);
      break;
    }
    expected += Record(n);
  }
  ASSERT_FALSE(write.Written) << "the disk never filled";
  EXPECT_EQ(write.Reason, "No space left on device");
  EXPECT_EQ(ReadFile(Log()), expected);
  EXPECT_FALSE(AppendLogRecord(LogText(), Record(n + 1)).Written);
  EXPECT_EQ(ReadFile(Log()), expected);

  disk_.Free();
  EXPECT_TRUE(AppendLogRecord(LogText(), Record(n + 2)).Written);
  EXPECT_EQ(ReadFile(Log()), expected + Record(n + 2));
}

TEST_F(PosixLogFile, AReadOnlyFileSystemLeavesTheFileAsItWas) {
  ASSERT_TRUE(AppendLogRecord(LogText(), Record(1)).Written);
  ASSERT_TRUE(disk_.SetReadOnly(true));
  const TLogWrite write = AppendLogRecord(LogText(), Record(2));
  EXPECT_FALSE(write.Written);
  EXPECT_EQ(write.Reason, "Read-only file system");
  ASSERT_TRUE(disk_.SetReadOnly(false));
  EXPECT_EQ(ReadFile(Log()), Record(1));
}

struct TNoFileCase {
  const char* Path;  // under the tmpfs
  const char* Reason;
};

void PrintTo(const TNoFileCase& c, std::ostream* os) { *os << c.Path; }

class PosixLogFileNoFile : public testing::TestWithParam<TNoFileCase> {};

TEST_P(PosixLogFileNoFile, GivesTheSystemsReasonAndCreatesNothing) {
  TSmallTmpfs disk("64k");
  ASSERT_TRUE(disk.Mounted()) << "cannot mount a tmpfs: " << disk.Error();
  fs::create_directory(disk.Dir() / "folder");
  WriteFile(disk.Dir() / "file", "x");
  const TLogWrite write = AppendLogRecord(disk.DirText() + GetParam().Path, Record(1));
  EXPECT_FALSE(write.Written);
  EXPECT_EQ(write.Reason, GetParam().Reason);
  EXPECT_EQ(std::distance(fs::directory_iterator(disk.Dir()), fs::directory_iterator()), 2);
  EXPECT_EQ(ReadFile(disk.Dir() / "file"), "x");
}

INSTANTIATE_TEST_SUITE_P(Table, PosixLogFileNoFile,
                         testing::Values(TNoFileCase{"missing/NMEA.log",
                                                     "No such file or directory"},
                                         TNoFileCase{"folder", "Is a directory"},
                                         TNoFileCase{"file/NMEA.log", "Not a directory"}));

}  // namespace
}  // namespace tavgps::test
