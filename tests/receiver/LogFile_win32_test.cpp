// The log on Windows: a record appended whole through the wide API, and the component's log
// beside an executable whose folder has no name in the ANSI code page.
#include "receiver/LogFile.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <random>
#include <string>

#include "receiver/TavGPSReceiverX.h"
#include "receiver/WideText_win32.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

// Cyrillic, Greek and Chinese: no single ANSI code page holds all three.
const std::wstring kForeignName =
    L"\u0416\u0443\u0440\u043D\u0430\u043B-"
    L"\u0397\u03BC\u03B5\u03C1\u03BF\u03BB\u03CC\u03B3\u03B9\u03BF-"
    L"\u65E5\u8A8C";

// Tells whether the ANSI code page can hold the name. With no output buffer the call only
// measures, and lost is set when a character has no equivalent. WC_NO_BEST_FIT_CHARS keeps
// look-alike replacements from passing as equivalents. Under a UTF-8 code page lost stays FALSE,
// so the answer is true.
bool HasAnsiName(const std::wstring& name) {
  BOOL lost = FALSE;
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, name.c_str(), -1, nullptr, 0, nullptr, &lost);
  return !lost;
}

// Returns the file's bytes unchanged, line ends included. A file that cannot be opened yields a
// marker text, which then shows up in the failed comparison.
std::string ReadWide(const std::wstring& path) {
  // Sharing for reading and writing lets the file be opened even while another handle to it is
  // open for writing.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "(cannot open)";
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  CloseHandle(file);
  return text;
}

// Replaces the whole file. It is opened without sharing, so the handle must be closed before
// AppendLogRecord can open the same file.
void WriteWide(const std::wstring& path, const std::string& text) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD wrote = 0;
  WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &wrote, nullptr);
  CloseHandle(file);
}

// A folder of the test's own under the temp folder, named outside the code page; removed with
// what is in it.
class TForeignFolder {
 public:
  TForeignFolder() {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::random_device random;
    // The random number keeps parallel or repeated runs apart. The path ends in a backslash, so
    // callers append a file name directly.
    Path_ =
        std::wstring(temp) + L"tavgps-" + std::to_wstring(random()) + L"-" + kForeignName + L"\\";
    // CreateDirectoryW fails on a folder that exists, so true means that this object made it.
    Created_ = CreateDirectoryW(Path_.c_str(), nullptr) != 0;
  }
  // RemoveDirectoryW takes only an empty folder, so the files go first. The search also finds "."
  // and "..", on which DeleteFileW merely fails. Subfolders are not descended into.
  ~TForeignFolder() {
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((Path_ + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileW((Path_ + found.cFileName).c_str());
      } while (FindNextFileW(search, &found));
      // An open search handle keeps the folder in use, so it is closed before the removal.
      FindClose(search);
    }
    RemoveDirectoryW(Path_.c_str());
  }
  // A copy would remove the same folder a second time, perhaps while the first owner still uses
  // it.
  TForeignFolder(const TForeignFolder&) = delete;
  TForeignFolder& operator=(const TForeignFolder&) = delete;

  bool Created() const { return Created_; }
  const std::wstring& Path() const { return Path_; }

 private:
  std::wstring Path_;
  bool Created_ = false;
};

const std::string kRecord = "06.05.2024 12:34:56 $GPTXT,01,01,02,record*00\r\n";

TEST(Win32LogFile, AppendsWholeRecordsUnderAFolderNamedOutsideTheCodePage) {
  // Without this the test would prove nothing: where the code page holds the name, narrow file
  // calls would work too.
  ASSERT_FALSE(HasAnsiName(kForeignName)) << "code page " << GetACP();
  TForeignFolder folder;
  ASSERT_TRUE(folder.Created()) << GetLastError();
  // AppendLogRecord is given its path as UTF-8, which can carry the foreign name in a narrow
  // string.
  const std::string log = Utf8FromWide(folder.Path()) + "NMEA.log";
  // The first pass has to create the file, the second to append to it.
  for (int i = 0; i < 2; ++i) {
    const TLogWrite write = AppendLogRecord(log, kRecord);
    EXPECT_TRUE(write.Written) << write.Reason;
  }
  EXPECT_EQ(ReadWide(folder.Path() + L"NMEA.log"), kRecord + kRecord);
}

TEST(Win32LogFile, ARecordNeverContinuesATornLine) {
  TForeignFolder folder;
  ASSERT_TRUE(folder.Created()) << GetLastError();
  WriteWide(folder.Path() + L"NMEA.log", "06.05.2024 12:34:56 $GPGGA,12");
  EXPECT_TRUE(AppendLogRecord(Utf8FromWide(folder.Path()) + "NMEA.log", kRecord).Written);
  // The torn text is kept and closed with a line end, so the new record starts a line of its own.
  EXPECT_EQ(ReadWide(folder.Path() + L"NMEA.log"), "06.05.2024 12:34:56 $GPGGA,12\r\n" + kRecord);
}

TEST(Win32LogFile, AFolderThatIsMissingGivesTheSystemsReasonAndCreatesNothing) {
  TForeignFolder folder;
  ASSERT_TRUE(folder.Created()) << GetLastError();
  const TLogWrite write =
      AppendLogRecord(Utf8FromWide(folder.Path()) + "missing\\NMEA.log", kRecord);
  EXPECT_FALSE(write.Written);
  EXPECT_FALSE(write.Reason.empty());
  // System message texts usually end in a line break; the reason must come without it.
  EXPECT_NE(write.Reason.back(), '\n');
  // The missing parent folder must not be made on the way.
  EXPECT_EQ(GetFileAttributesW((folder.Path() + L"missing").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The control lives in its host's process, so the log goes beside the host's executable, not
// into the working folder: this test runs a copy of its own executable from such a folder,
// with the working folder left elsewhere, and the copy logs one sentence.
TEST(Win32LogBesideExecutable, IsWrittenInAFolderNamedOutsideTheCodePage) {
  const std::string gga =
      WithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,");
  // The same test plays both parts: the variable, set further down for the child, selects this
  // branch. A failed check here gives the child a non-zero exit status, which is how the parent
  // learns of it.
  if (std::getenv("TAVGPS_LOG_CHILD") != nullptr) {
    TTavGPSReceiverX receiver;
    receiver.SetNMEALog(true);
    receiver.ProcessReceived(gga + "\r\n");
    EXPECT_EQ(receiver.LogState(), lsWriting) << receiver.LogLastError();
    return;
  }
  ASSERT_FALSE(HasAnsiName(kForeignName)) << "code page " << GetACP();
  TForeignFolder folder;
  ASSERT_TRUE(folder.Created()) << GetLastError();
  wchar_t self[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  const std::wstring copy = folder.Path() + L"host.exe";
  ASSERT_TRUE(CopyFileW(self, copy.c_str(), TRUE)) << GetLastError();

  // The quotes allow for spaces in the temp path, and the filter limits the child to this one
  // test. The string is not const because CreateProcessW may write into the command line.
  std::wstring command =
      L"\"" + copy +
      L"\" --gtest_filter=Win32LogBesideExecutable.IsWrittenInAFolderNamedOutsideTheCodePage";
  SetEnvironmentVariableW(L"TAVGPS_LOG_CHILD", L"1");
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION child{};
  // Null for both environment and folder: the child inherits the variable just set and the
  // parent's working folder, which is not the one holding its executable.
  const BOOL started = CreateProcessW(copy.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &startup, &child);
  // Saved at once, since the next call may overwrite the last error.
  const DWORD startError = GetLastError();
  // Cleared so that a repeated run in this process does not take the child's branch.
  SetEnvironmentVariableW(L"TAVGPS_LOG_CHILD", nullptr);
  ASSERT_TRUE(started) << startError;
  // Waits a minute at most. A child still running then reports STILL_ACTIVE, 259, and fails the
  // status check below.
  WaitForSingleObject(child.hProcess, 60000);
  DWORD status = 1;
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(status, 0u);
  const std::string log = ReadWide(folder.Path() + L"NMEA.log");
  const std::string end = " " + gga + "\r\n";
  // Guards the subtraction below, which would wrap round on a shorter log. The time stamp is not
  // known here, so only the text after it is compared.
  ASSERT_GT(log.size(), end.size()) << log;
  EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
  // The first line end is also the last two bytes, so the log holds exactly one line.
  EXPECT_EQ(log.find("\r\n"), log.size() - 2) << log;
}

// Adding 1000 keeps the number at four digits for n from 0 to 8999, so every record the test
// writes is 52 bytes long.
std::string NumberedRecord(int n) {
  return "06.05.2024 12:34:56 $GPTXT,01,01,02,record " + std::to_string(1000 + n) + "*00\r\n";
}

// Run by a CTest entry of its own, which mounts a small tmpfs and names it in TAVGPS_FULL_DISK.
TEST(Win32FullDisk, ARecordThatDoesNotFitIsCutBackAndTheNextOneFollowsWhole) {
  const char* disk = std::getenv("TAVGPS_FULL_DISK");
  if (disk == nullptr) GTEST_SKIP() << "needs TAVGPS_FULL_DISK, a small file system to fill";
  const std::wstring dir = WideFromUtf8(disk);
  const std::string log = std::string(disk) + "NMEA.log";
  const std::wstring filler = dir + L"filler";
  // A log left by an earlier run would spoil the comparison with expected.
  DeleteFileW((dir + L"NMEA.log").c_str());
  // Written before the filler, so the log already exists when the space runs out.
  ASSERT_TRUE(AppendLogRecord(log, NumberedRecord(0)).Written);
  {
    HANDLE file = CreateFileW(filler.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
    const std::string block(4096, 'f');
    DWORD wrote = 0;
    // Stops at the first block that fails or is cut short, which means the space is used up.
    while (WriteFile(file, block.data(), 4096, &wrote, nullptr) && wrote == 4096) {
    }
    CloseHandle(file);
  }
  std::string expected = NumberedRecord(0);
  TLogWrite write;
  int n = 1;
  // The limit ends the loop if the disk never fills: 200 records of 52 bytes are 10400 bytes, more
  // than two of the filler's blocks.
  for (; n < 200; ++n) {
    write = AppendLogRecord(log, NumberedRecord(n));
    if (!write.Written) break;
    expected += NumberedRecord(n);
  }
  ASSERT_FALSE(write.Written) << "the disk never filled";
  EXPECT_FALSE(write.Reason.empty());
  // No part of the failed record may remain, or the next one would follow a fragment.
  EXPECT_EQ(ReadWide(dir + L"NMEA.log"), expected);

  // With room again, record n + 1 must directly follow the last whole one; record n is lost.
  ASSERT_TRUE(DeleteFileW(filler.c_str())) << GetLastError();
  EXPECT_TRUE(AppendLogRecord(log, NumberedRecord(n + 1)).Written);
  EXPECT_EQ(ReadWide(dir + L"NMEA.log"), expected + NumberedRecord(n + 1));
  DeleteFileW((dir + L"NMEA.log").c_str());
}

}  // namespace
}  // namespace tavgps::test
