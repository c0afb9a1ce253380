// `tavgps monitor` as a user sees it in an 80-column terminal: the tool runs on a
// pseudo-terminal of its own with that size, and what it writes there goes through a small
// screen model (text, CR, LF, cursor up, erase line and erase below, wrapping at the last
// column). The fix must fit the width and be redrawn in place; without a fix it says so.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/PtyPair.h"
#include "support/SentenceLines.h"

namespace tavgps::tool {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr int kColumns = 80;

// The screen of a terminal kColumns wide and unbounded downwards.
class TScreen {
 public:
  void Take(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char ch = bytes[i];
      if (ch == '\033' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = i + 2;
        while (end < bytes.size() && (std::isdigit(static_cast<unsigned char>(bytes[end])) ||
                                      bytes[end] == ';'))
          ++end;
        if (end == bytes.size()) break;
        const int n = end > i + 2 ? std::stoi(bytes.substr(i + 2, end - i - 2)) : 1;
        Control(bytes[end], n);
        i = end;
      } else if (ch == '\r') {
        Col_ = 0;
      } else if (ch == '\n') {
        ++Row_;
      } else if (static_cast<unsigned char>(ch) >= 0x20) {
        if (Col_ == kColumns) {  // the deferred wrap of the last column
          ++Wraps_;
          Col_ = 0;
          ++Row_;
        }
        RowText(Row_).resize(std::max<std::size_t>(RowText(Row_).size(), Col_ + 1), ' ');
        RowText(Row_)[Col_++] = ch;
      }
    }
  }
  // The rows with text, trailing blanks dropped.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (std::string row : Rows_) {
      while (!row.empty() && row.back() == ' ') row.pop_back();
      rows.push_back(row);
    }
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }
  int Wraps() const { return Wraps_; }

 private:
  std::string& RowText(std::size_t row) {
    if (Rows_.size() <= row) Rows_.resize(row + 1);
    return Rows_[row];
  }
  void Control(char command, int n) {
    if (command == 'A') Row_ -= std::min<std::size_t>(Row_, static_cast<std::size_t>(n));
    if (command == 'K') RowText(Row_).resize(std::min(RowText(Row_).size(), Col_));
    if (command == 'J') {
      RowText(Row_).resize(std::min(RowText(Row_).size(), Col_));
      Rows_.resize(Row_ + 1);
    }
  }
  std::vector<std::string> Rows_;
  std::size_t Row_ = 0, Col_ = 0;
  int Wraps_ = 0;
};

// The tool on a terminal of its own, kColumns x 24.
class TTerminalRun {
 public:
  explicit TTerminalRun(const std::vector<std::string>& args) {
    winsize size{};
    size.ws_col = kColumns;
    size.ws_row = 24;
    int master = -1;
    Pid_ = ::forkpty(&master, nullptr, nullptr, &size);
    if (Pid_ == 0) {
      std::vector<char*> argv;
      std::string tool = TAVGPS_TOOL_PATH;
      argv.push_back(tool.data());
      std::vector<std::string> copies = args;
      for (std::string& a : copies) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(tool.c_str(), argv.data());
      ::_exit(127);
    }
    Master_ = TUniqueFd(master);
  }
  ~TTerminalRun() {
    if (Pid_ > 0 && !Reaped_) {
      ::kill(Pid_, SIGKILL);
      ::waitpid(Pid_, nullptr, 0);
    }
  }
  bool Started() const { return Pid_ > 0 && Master_; }
  // Reads what the tool wrote until the text has come (true) or 10 s went by.
  bool ReadUntil(const std::string& text) {
    const auto deadline = Clock::now() + 10s;
    while (Output_.find(text, Seen_) == std::string::npos) {
      if (Clock::now() >= deadline || !ReadSome(50)) {
        if (Clock::now() >= deadline) return false;
      }
    }
    Seen_ = Output_.find(text, Seen_) + text.size();
    return true;
  }
  // Ctrl-C, then everything until the tool has ended; its exit status.
  int Interrupt() {
    ::kill(Pid_, SIGINT);
    const auto deadline = Clock::now() + 10s;
    while (ReadSome(50) || Clock::now() < deadline) {
      int status = 0;
      if (::waitpid(Pid_, &status, WNOHANG) == Pid_) {
        Reaped_ = true;
        while (ReadSome(10)) {
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
    }
    return -1;
  }
  const std::string& Output() const { return Output_; }

 private:
  bool ReadSome(int milliseconds) {
    pollfd p{Master_.Get(), POLLIN, 0};
    if (::poll(&p, 1, milliseconds) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(Master_.Get(), buffer, sizeof buffer);
    if (n <= 0) return false;
    Output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  pid_t Pid_ = -1;
  bool Reaped_ = false;
  TUniqueFd Master_;
  std::string Output_;
  std::size_t Seen_ = 0;
};

std::string Epoch(int second, bool fix) {
  const std::string time = "1235" + std::to_string(10 + second) + ".00";
  if (!fix) return test::Line("$GPGGA," + time + ",,,,,0,00,99.99,,,,,,");
  return test::Line("$GPGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,") +
         test::Line("$GPRMC," + time + ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W");
}

TEST(MonitorTerminal, TheFixFitsAnEightyColumnTerminalAndIsRedrawnInPlace) {
  const test::TPtyPair receiver;
  ASSERT_FALSE(receiver.Path.empty());
  TTerminalRun run({"monitor", receiver.Path, "--delay", "20", "--seconds", "30"});
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.ReadUntil("at 4800 8N1")) << run.Output();
  // Six fixes, each drawn at least once, then the fix is lost.
  for (int second = 0; second < 6; ++second) {
    receiver.Send(Epoch(second, true));
    ASSERT_TRUE(run.ReadUntil("12:35:" + std::to_string(10 + second) + " UTC")) << run.Output();
  }
  receiver.Send(Epoch(6, false));
  ASSERT_TRUE(run.ReadUntil("no fix")) << run.Output();
  ASSERT_TRUE(run.ReadUntil(" s ago")) << run.Output();
  EXPECT_EQ(run.Interrupt(), 0) << run.Output();

  TScreen screen;
  screen.Take(run.Output());
  const std::vector<std::string> rows = screen.Rows();
  std::string shown;
  for (const std::string& row : rows) shown += "|" + row + "\n";
  EXPECT_EQ(screen.Wraps(), 0) << shown;
  for (const std::string& row : rows) EXPECT_LT(row.size(), 80u) << shown;
  // What stays on the screen: the connection, the settings read with (standard error), the last
  // fix drawn (no fix, when it was, the satellites) and the disconnection; nothing of the six
  // fixes drawn over.
  ASSERT_EQ(rows.size(), 4u) << shown;
  EXPECT_EQ(rows[0], "connected to COM1 (" + receiver.Path + ") at 4800 8N1") << shown;
  EXPECT_EQ(rows[1], "tavgps monitor: reading with talkers *, lenient framing") << shown;
  EXPECT_EQ(rows[2].rfind("no fix  last fix ", 0), 0u) << shown;
  EXPECT_NE(rows[2].find(" s ago  sats 0 used, 0 in view"), std::string::npos) << shown;
  EXPECT_EQ(rows[3], "disconnected from COM1 (" + receiver.Path + ")") << shown;
  // A fix took two lines of the width, with every field whole.
  // (the screen before the erase that began drawing "no fix")
  const std::string& output = run.Output();
  const std::string fixDrawn = output.substr(0, output.rfind('\r', output.find("no fix")));
  TScreen fixScreen;
  fixScreen.Take(fixDrawn);
  const std::vector<std::string> fixRows = fixScreen.Rows();
  ASSERT_EQ(fixRows.size(), 4u) << fixDrawn;
  EXPECT_EQ(fixRows[2].rfind("12:35:15 UTC  fix  age ", 0), 0u) << fixRows[2];
  EXPECT_NE(fixRows[2].find("  lat 48.117300 N  lon 11.516667 E  alt 545.4 m"),
            std::string::npos)
      << fixRows[2];
  EXPECT_NE(fixRows[3].find("heading 84.4 deg  sats 8 used, 0 in view  HDOP 0.90"),
            std::string::npos)
      << fixRows[3];
}

}  // namespace
}  // namespace tavgps::tool
