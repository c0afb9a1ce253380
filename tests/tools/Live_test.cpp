// `tavgps simulate` and `tavgps monitor` against a pseudo-terminal made by each test. The
// command runs in-process on a thread of its own with the slave's path; the test plays the
// other end on the master side and keeps the slave open too, so that the master never sees a
// hang-up and keeps what the command wrote after it closed its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <vector>

#include "base/PosixHandles.h"
#include "serial/Socket.h"
#include "support/GpsdPeer.h"
#include "support/PtyPair.h"
#include "support/SentenceLines.h"
#include "tavgps/Command.h"
#include "tools/ToolRun.h"

namespace tavgps::tool {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wait polls and gives up after this long; a passing test waits milliseconds.
constexpr auto kPatience = 10s;
// The run time given to a command that the test interrupts itself: only an upper bound, well
// above the patience so that the command is still running when the test gives up.
const char* const kBound = "30";

// The test's own pty pair, its receiver side read without blocking.
struct TPty : test::TPtyPair {
  TPty() {
    if (Master) ::fcntl(Master.Get(), F_SETFL, ::fcntl(Master.Get(), F_GETFL) | O_NONBLOCK);
  }
  // Reads what the command wrote until `enough` holds for all of it or patience runs out.
  std::string ReceiveUntil(const std::function<bool(const std::string&)>& enough) const {
    std::string got;
    const auto deadline = Clock::now() + kPatience;
    while (!enough(got) && Clock::now() < deadline) {
      pollfd p{Master.Get(), POLLIN, 0};
      if (::poll(&p, 1, 10) <= 0) continue;
      char buffer[512];
      const ssize_t n = ::read(Master.Get(), buffer, sizeof buffer);
      if (n > 0) got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
  }
  std::string Receive(std::size_t count) const {
    return ReceiveUntil([count](const std::string& got) { return got.size() >= count; });
  }
  // What has come, waiting a little for it.
  std::string Available() const {
    std::string got;
    pollfd p{Master.Get(), POLLIN, 0};
    if (::poll(&p, 1, 20) <= 0) return got;
    char buffer[4096];
    for (ssize_t n; (n = ::read(Master.Get(), buffer, sizeof buffer)) > 0;)
      got.append(buffer, static_cast<std::size_t>(n));
    return got;
  }
  // Reads and drops what has come: keeps a writer from blocking.
  void Drain() const { Available(); }
};

// Text that the command's thread writes while the test reads it.
class TSharedText : public std::streambuf {
 public:
  std::string Text() const {
    std::lock_guard<std::mutex> lock(Mutex_);
    return Text_;
  }

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    std::lock_guard<std::mutex> lock(Mutex_);
    Text_ += traits_type::to_char_type(c);
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::lock_guard<std::mutex> lock(Mutex_);
    Text_.append(s, static_cast<std::size_t>(n));
    return n;
  }

 private:
  mutable std::mutex Mutex_;
  std::string Text_;
};

// The tool running on a thread of its own.
class TLiveRun {
 public:
  explicit TLiveRun(std::vector<std::string> args)
      : Status_(std::async(std::launch::async, [this, args] {
          std::istringstream in;
          std::ostream out(&Out_), err(&Err_);
          TToolStreams io{in, out, err};
          return RunTool(args, io);
        })) {}
  std::string Out() const { return Out_.Text(); }
  std::string Err() const { return Err_.Text(); }
  bool Ended() const { return Status_.wait_for(0s) == std::future_status::ready; }
  // Polls until the stream holds `text`, doing `meanwhile` between looks; false when the
  // command ended or patience ran out first.
  bool WaitFor(const TSharedText& stream, const std::string& text,
               const std::function<void()>& meanwhile = {}) const {
    const auto deadline = Clock::now() + kPatience;
    while (stream.Text().find(text) == std::string::npos) {
      if (Ended() || Clock::now() >= deadline)
        return stream.Text().find(text) != std::string::npos;
      if (meanwhile) meanwhile();
      else Status_.wait_for(5ms);
    }
    return true;
  }
  bool WaitForOutput(const std::string& text, const std::function<void()>& meanwhile = {}) const {
    return WaitFor(Out_, text, meanwhile);
  }
  bool WaitForErr(const std::string& text, const std::function<void()>& meanwhile = {}) const {
    return WaitFor(Err_, text, meanwhile);
  }
  // Ctrl-C, which the command takes as the request to end cleanly. Only while it runs: once it
  // has returned, the signal has its default effect again.
  void Interrupt() const {
    if (!Ended()) ::raise(SIGINT);
  }
  int Status() { return Status_.get(); }

 private:
  TSharedText Out_, Err_;
  std::future<int> Status_;  // last: the thread uses the streams
};

std::string WriteFile(const std::string& name, const std::string& content) {
  const std::string path = ::testing::TempDir() + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

// Three epochs: GGA, GSA (no time of its own) and RMC share the first fix time. Line ends as a
// hand-edited file may have them: LF, CRLF and a blank line.
const std::string kRecording =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\n"
    "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
    "\n"
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\n"
    "$GPGGA,123520,4807.040,N,01131.010,E,1,08,0.9,545.5,M,46.9,M,,*4F\n"
    "$GPGGA,123521,4807.042,N,01131.020,E,1,08,0.9,545.6,M,46.9,M,,*4D\n";
// What goes out: every sentence once a run, each with CRLF, the blank line dropped.
const std::string kSent =
    "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
    "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39\r\n"
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
    "$GPGGA,123520,4807.040,N,01131.010,E,1,08,0.9,545.5,M,46.9,M,,*4F\r\n"
    "$GPGGA,123521,4807.042,N,01131.020,E,1,08,0.9,545.6,M,46.9,M,,*4D\r\n";

std::string ReadFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::string Header(const std::string& file, const std::string& device, const std::string& pace) {
  return "simulate: 3 epochs of " + file + " to " + device + " (4800 8N1), " + pace + "\n";
}

TEST(Simulate, SendsTheRecordingOnceWithCrLfAndEndsAfterTheLastEpoch) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  const std::string file = WriteFile("simulate_once.nmea", kRecording);
  TLiveRun run({"simulate", pty.Path, "--speed", "1000", file});
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_EQ(run.Err(), "");
  EXPECT_EQ(run.Out(), Header(file, pty.Path, "paced by its times at 1000x") +
                           "simulate: sent 3 epochs\n");
  EXPECT_EQ(pty.Receive(kSent.size()), kSent);
  EXPECT_EQ(pty.Available(), "");
}

// Without a FILE the route built into the program plays, whatever the working directory: the
// package's tavgps.exe has no data folder beside it.
TEST(Simulate, WithoutAFilePlaysTheRouteBuiltIntoTheProgram) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  const std::string route = ReadFile(std::string(TAVGPS_SOURCE_DIR) + "/data/sample_route.nmea");
  const std::string firstEpoch = route.substr(0, route.find("$GPGGA", route.find("$GPGGA") + 1));
  ASSERT_GT(firstEpoch.size(), 100u);
  TLiveRun run({"simulate", pty.Path, "--rate", "50", "--seconds", kBound});
  EXPECT_EQ(pty.Receive(firstEpoch.size()), firstEpoch);
  EXPECT_TRUE(run.WaitForOutput("simulate: 249 epochs of the bundled sample route to " +
                                pty.Path))
      << run.Out() << run.Err();
  run.Interrupt();
  while (!run.Ended()) pty.Drain();
  EXPECT_EQ(run.Status(), 0) << run.Err();
}

TEST(Simulate, SendsALogsSentencesWithoutTheirDateAndTime) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  const std::string file = WriteFile(
      "simulate_log.nmea",
      "12/23/26 21:43:13 $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
      "12/23/26 21:43:13 $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
      "12/23/26 21:43:14 $GPGGA,123520,4807.040,N,01131.010,E,1,08,0.9,545.5,M,46.9,M,,*4F\r\n");
  TLiveRun run({"simulate", pty.Path, "--speed", "1000", "--baud", "9600", file});
  EXPECT_EQ(run.Status(), 0) << run.Err();
  const std::string sent =
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n"
      "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n"
      "$GPGGA,123520,4807.040,N,01131.010,E,1,08,0.9,545.5,M,46.9,M,,*4F\r\n";
  EXPECT_EQ(pty.Receive(sent.size()), sent);
  EXPECT_NE(run.Out().find("2 epochs of " + file + " to " + pty.Path + " (9600 8N1)"),
            std::string::npos)
      << run.Out();
}

TEST(Simulate, LoopsAndPrintsEachLineTheHostSendsBackEscaped) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  const std::string file = WriteFile("simulate_loop.nmea", kRecording);
  TLiveRun run({"simulate", pty.Path, "--loop", "--rate", "100", "--seconds", kBound, file});
  const std::string twice = kSent + kSent;
  const std::string got = pty.Receive(twice.size());
  EXPECT_EQ(got.substr(0, twice.size()), twice);
  // A line in two writes, a bare LF end, a terminal escape and a partial line that never ends.
  pty.Send("$PGRMO,,2*75");
  pty.Send("\r\n\x1B[2J$PTAVG,ONE\n$PTAVG,PART");
  // The simulator keeps writing meanwhile: draining the master keeps its writes from blocking.
  const auto drain = [&pty] { pty.Drain(); };
  EXPECT_TRUE(run.WaitForOutput("host> \\x1B[2J$PTAVG,ONE\n", drain)) << run.Out();
  run.Interrupt();
  while (!run.Ended()) drain();
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_EQ(run.Err(), "");
  const std::string out = run.Out();
  const std::string start = Header(file, pty.Path, "at 100 Hz") +
                            "host> $PGRMO,,2*75\nhost> \\x1B[2J$PTAVG,ONE\nsimulate: sent ";
  ASSERT_EQ(out.substr(0, start.size()), start);
  // At least the two runs read above, then only the count and the line end.
  std::size_t sentEpochs = 0;
  const std::string count = out.substr(start.size());
  ASSERT_EQ(std::sscanf(count.c_str(), "%zu epochs\n", &sentEpochs), 1) << out;
  EXPECT_GE(sentEpochs, 6u);
  EXPECT_EQ(count, std::to_string(sentEpochs) + " epochs\n");
}

const char* const kGGA = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
const char* const kRMC =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A\r\n";

TEST(Monitor, OpensADevicePathUploadsPrintsTheFixAndDisconnectsWhenInterrupted) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  TLiveRun run({"monitor", pty.Path, "--delay", "10", "--seconds", kBound, "--upload-waypoint",
                "HOME,48.1173,11.516667", "--upload-route", "WPT1,WPT2"});
  const std::string uploads =
      "$GPWPL,4807.0380,N,01131.0000,E,HOME*46\r\n"
      "$GPRTE,1,1,c,0,WPT1,WPT2*04\r\n";
  EXPECT_EQ(pty.Receive(uploads.size()), uploads);
  const std::string where = "COM1 (" + pty.Path + ")";
  ASSERT_TRUE(run.WaitForOutput("connected to " + where + " at 4800 8N1\n"))
      << run.Out() << run.Err();
  pty.Send(std::string(kGGA) + kRMC);
  const std::string fix =
      "12:35:19 UTC  fix  age 0.0 s  lat 48.117300 N  lon 11.516667 E  alt 545.4 m  speed 41.5 "
      "km/h  heading 84.4 deg  sats 8 used, 0 in view  HDOP 0.90\n";
  EXPECT_TRUE(run.WaitForOutput(fix)) << run.Out();
  run.Interrupt();
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_EQ(run.Err(), "tavgps monitor: reading with talkers *, lenient framing\n");
  EXPECT_EQ(run.Out(),
            "connected to " + where + " at 4800 8N1\n"
            "sent $GPWPL,4807.0380,N,01131.0000,E,HOME*46\n"
            "sent $GPRTE,1,1,c,0,WPT1,WPT2*04\n" +
                fix + "disconnected from " + where + "\n");
}

TEST(Monitor, RawViewShowsEveryLineEscapedAndSouthWestHemispheres) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  TLiveRun run({"monitor", "COM12", "--device", pty.Path, "--delay", "10", "--raw", "--seconds",
                kBound, "--baud", "9600"});
  const std::string where = "COM12 (" + pty.Path + ")";
  ASSERT_TRUE(run.WaitForOutput("connected to " + where + " at 9600 8N1\n")) << run.Err();
  const std::string gga =
      "$GPGGA,103005.00,4807.03862,S,01131.00236,W,2,09,1.25,519.6,M,47.4,M,,*55\r\n";
  pty.Send("\x01noise\r\n" + gga);
  EXPECT_TRUE(run.WaitForOutput("DGPS")) << run.Out();
  run.Interrupt();
  EXPECT_EQ(run.Status(), 0) << run.Err();
  const std::string out = run.Out();
  EXPECT_NE(out.find("< \\x01noise\n"), std::string::npos) << out;
  EXPECT_NE(out.find("< $GPGGA,103005.00,4807.03862,S,01131.00236,W,2,09"), std::string::npos)
      << out;
  EXPECT_NE(out.find("DGPS  age 0.0 s  lat 48.117310 S  lon 11.516706 W  alt 519.6 m"),
            std::string::npos)
      << out;
}

// Off a terminal each fix is one plain line, however often the receiver's sentences of that
// epoch arrive, and a lost fix is "no fix" with the last fix's age, not a position of 0.
TEST(Monitor, OffATerminalWritesOnePlainLinePerFixAndNoFixWithoutAPosition) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  TLiveRun run({"monitor", "COM12", "--device", pty.Path, "--delay", "10", "--seconds", kBound,
                "--talkers", "*"});
  ASSERT_TRUE(run.WaitForOutput("at 4800 8N1\n")) << run.Err();
  // The first epoch in three writes, the second under two talkers.
  pty.Send(kGGA);
  EXPECT_TRUE(run.WaitForOutput("12:35:19 UTC")) << run.Out();
  pty.Send(kRMC);
  pty.Send(kGGA);
  pty.Send(test::Line("$GPRMC,123520,A,4807.040,N,01131.010,E,022.4,084.4,230394,003.1,W") +
           test::Line("$GPGGA,123520,4807.040,N,01131.010,E,1,08,0.9,545.5,M,46.9,M,,"));
  pty.Send(test::Line("$GLGGA,123520,4807.040,N,01131.010,E,1,08,0.9,545.5,M,46.9,M,,"));
  EXPECT_TRUE(run.WaitForOutput("12:35:20 UTC")) << run.Out();
  pty.Send(test::Line("$GPGGA,123521,,,,,0,00,99.99,,,,,,"));
  EXPECT_TRUE(run.WaitForOutput("no fix")) << run.Out();
  run.Interrupt();
  EXPECT_EQ(run.Status(), 0) << run.Err();
  std::istringstream lines(run.Out());
  std::vector<std::string> shown;
  for (std::string line; std::getline(lines, line);) shown.push_back(line);
  ASSERT_EQ(shown.size(), 5u) << run.Out();
  EXPECT_EQ(shown[1].rfind("12:35:19 UTC  fix  age ", 0), 0u) << shown[1];
  EXPECT_EQ(shown[2].rfind("12:35:20 UTC  fix  age ", 0), 0u) << shown[2];
  EXPECT_NE(shown[2].find("lat 48.117333 N  lon 11.516833 E  alt 545.5 m"), std::string::npos)
      << shown[2];
  EXPECT_EQ(shown[3].rfind("no fix  last fix ", 0), 0u) << shown[3];
  EXPECT_NE(shown[3].find(" s ago  sats 0 used, 0 in view"), std::string::npos) << shown[3];
  EXPECT_EQ(shown[3].find("lat"), std::string::npos) << shown[3];
  EXPECT_EQ(run.Out().find('\033'), std::string::npos) << run.Out();
}

TEST(Monitor, WarnsWhenNoDataComes) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  TLiveRun run({"monitor", "COM12", "--device", pty.Path, "--warn-after", "0.1", "--seconds",
                kBound});
  EXPECT_TRUE(run.WaitForErr("tavgps monitor: no data from COM12 (" + pty.Path + ") for "))
      << run.Err();
  EXPECT_NE(run.Err().find("sending at 4800 8N1?"), std::string::npos) << run.Err();
  run.Interrupt();
  EXPECT_EQ(run.Status(), 0);
}

TEST(Monitor, EndsByItselfAfterItsSeconds) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  TLiveRun run({"monitor", "COM12", "--device", pty.Path, "--seconds", "0.05"});
  EXPECT_EQ(run.Status(), 0) << run.Err();
  const std::string where = "COM12 (" + pty.Path + ")";
  EXPECT_EQ(run.Out(), "connected to " + where + " at 4800 8N1\ndisconnected from " + where + "\n");
  EXPECT_EQ(run.Err(), "tavgps monitor: reading with talkers *, lenient framing\n");
}

TEST(Monitor, ReportsALostDeviceWithTheReasonAndEndsWithStatus1) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  TLiveRun run({"monitor", "COM12", "--device", pty.Path, "--delay", "10", "--seconds", kBound});
  const std::string where = "COM12 (" + pty.Path + ")";
  ASSERT_TRUE(run.WaitForOutput("connected to " + where + " at 4800 8N1\n")) << run.Err();
  pty.Master.Reset();  // the receiver goes away
  EXPECT_EQ(run.Status(), 1) << run.Out() << run.Err();
  const std::string out = run.Out();
  EXPECT_NE(out.find("lost " + where + ": "), std::string::npos) << out;
  EXPECT_EQ(out.find("disconnected from"), std::string::npos) << out;
}

// Waits until the other side's input stops growing: what the command writes is then blocked
// because nobody reads it.
bool WaitUntilFull(const TPty& pty) {
  const auto deadline = Clock::now() + kPatience;
  int last = -1, steady = 0;
  while (Clock::now() < deadline) {
    int queued = 0;
    ::ioctl(pty.Master.Get(), FIONREAD, &queued);
    steady = queued > 0 && queued == last ? steady + 1 : 0;
    if (steady >= 4) return true;
    last = queued;
    ::poll(nullptr, 0, 50);
  }
  return false;
}

// A write that the other side stops taking ends when the command's --seconds run out or when
// it is interrupted, whichever comes first, with the message of what went out in part and
// status 1; the run time stays within the bound, not the device's minutes of write time-out.
void EndsAWriteNobodyTakes(const std::vector<std::string>& command, const std::string& what) {
  struct TRow {
    const char* Seconds;
    bool Interrupt;
    const char* Why;
  };
  const TRow rows[] = {{"1", false, "--seconds ran out"}, {kBound, true, "interrupted"}};
  for (const TRow& row : rows) {
    TPty pty;
    ASSERT_FALSE(pty.Path.empty());
    std::vector<std::string> args = command;
    args.insert(args.begin() + 1, pty.Path);
    args.insert(args.end(), {"--seconds", row.Seconds});
    const auto start = Clock::now();
    TLiveRun run(args);
    if (row.Interrupt) {
      ASSERT_TRUE(WaitUntilFull(pty)) << what;
      run.Interrupt();
    }
    const int status = run.Status();
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(status, 1) << what << ", " << row.Why << "\n" << run.Err();
    EXPECT_NE(run.Err().find(" stopped taking data: "), std::string::npos) << what << run.Err();
    EXPECT_NE(run.Err().find(" went out in part ("), std::string::npos) << what << run.Err();
    EXPECT_NE(run.Err().find(std::string("): ") + row.Why + "\n"), std::string::npos)
        << what << run.Err();
    EXPECT_LT(took, row.Interrupt ? 5.0 : 3.0) << what << ", " << row.Why;
  }
}

TEST(Simulate, AWriteNobodyTakesEndsWithTheSecondsOrAnInterrupt) {
  EndsAWriteNobodyTakes({"simulate", "--loop", "--rate", "1000"}, "simulate");
}

TEST(Monitor, AnUploadNobodyTakesEndsWithTheSecondsOrAnInterrupt) {
  // More than the pseudo-terminal holds: the uploads block once it is full.
  std::vector<std::string> command = {"monitor", "--delay", "10"};
  for (int i = 0; i < 3000; ++i)
    command.insert(command.end(), {"--upload-route", "ROUTEPOINTNUMBER,ANOTHERONE,THIRDONE"});
  EndsAWriteNobodyTakes(command, "monitor");
}

// Nothing that came from the line reaches the terminal as it came: a waypoint name with a
// terminal escape in it is printed escaped, in the arrival event and in the raw view alike.
TEST(Monitor, PrintsWhatCameFromTheLineEscaped) {
  const auto sentence = [](const std::string& body) {
    unsigned sum = 0;
    for (const char ch : body) sum ^= static_cast<unsigned char>(ch);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
  };
  const std::string rmb = sentence(
      "GPRMB,A,0.66,L,HOME,W\x1B]0;pwned\x07\x1B[2J\x9B,4917.24,N,12309.57,W,001.3,052.5,000.5,A");
  for (const bool raw : {false, true}) {
    TPty pty;
    ASSERT_FALSE(pty.Path.empty());
    std::vector<std::string> args = {"monitor", pty.Path, "--delay", "10", "--seconds", kBound};
    if (raw) args.push_back("--raw");
    TLiveRun run(args);
    ASSERT_TRUE(run.WaitForOutput("connected to ")) << run.Err();
    pty.Send(rmb + kGGA);
    EXPECT_TRUE(run.WaitForOutput(" UTC  fix ")) << run.Out();
    run.Interrupt();
    EXPECT_EQ(run.Status(), 0) << run.Err();
    const std::string out = run.Out();
    EXPECT_NE(out.find("arrived at W\\x1B]0;pwned\\x07\\x1B[2J\\x9B (arrival circle"),
              std::string::npos)
        << out;
    if (raw) EXPECT_NE(out.find("< $GPRMB,A,0.66,L,HOME,W\\x1B]0;pwned"), std::string::npos) << out;
    for (const char ch : out) {
      const auto code = static_cast<unsigned char>(ch);
      EXPECT_TRUE(ch == '\n' || (code >= 0x20 && code < 0x7F))
          << (raw ? "raw: " : "") << "byte " << static_cast<int>(code) << " in\n" << out;
    }
  }
}

// Copies what one pseudo-terminal's far end receives to another's, as a null-modem cable
// between two ports would.
class TCable {
 public:
  TCable(const TPty& from, const TPty& to)
      : Thread_([this, &from, &to] {
          char buffer[4096];
          while (!Stop_) {
            pollfd p{from.Master.Get(), POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0) continue;
            const ssize_t n = ::read(from.Master.Get(), buffer, sizeof buffer);
            for (ssize_t done = 0; n > 0 && done < n;) {
              const ssize_t w = ::write(to.Master.Get(), buffer + done, n - done);
              if (w > 0) done += w;
              else ::poll(nullptr, 0, 1);
            }
          }
        }) {}
  ~TCable() {
    Stop_ = true;
    Thread_.join();
  }

 private:
  std::atomic<bool> Stop_{false};
  std::thread Thread_;
};

std::string SummaryLine(const std::string& replayOut) {
  return replayOut.substr(replayOut.rfind('\n', replayOut.size() - 2) + 1);
}

void RecordsWhatTheSimulatorSends(const std::string& format) {
  TPty receiverSide, hostSide;
  ASSERT_FALSE(receiverSide.Path.empty());
  ASSERT_FALSE(hostSide.Path.empty());
  const TCable cable(receiverSide, hostSide);
  const std::string source = std::string(TAVGPS_SOURCE_DIR) + "/data/sample_route.nmea";
  const std::string recording = ::testing::TempDir() + "recorded_" + format + ".nmea";
  // Bounded by its seconds: a signal could not tell the two commands apart.
  TLiveRun record({"record", hostSide.Path, "--out", recording, "--format", format, "--delay",
                   "10", "--seconds", "3"});
  ASSERT_TRUE(record.WaitForErr("tavgps record: recording COM1 (" + hostSide.Path + ")"))
      << record.Err();
  TLiveRun simulate({"simulate", receiverSide.Path, "--speed", "1000", source});
  EXPECT_EQ(simulate.Status(), 0) << simulate.Err();
  EXPECT_EQ(record.Status(), 0) << record.Err();

  const std::string recorded = ReadFile(recording);
  if (format == "nmea") {
    EXPECT_TRUE(recorded == ReadFile(source)) << recorded.size() << " bytes recorded";
  } else {
    // Every line: the local date, a blank, the local time, a blank, the sentence.
    std::istringstream lines(recorded);
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line); ++count) {
      const std::size_t dollar = line.find('$');
      ASSERT_NE(dollar, std::string::npos) << line;
      EXPECT_EQ(line.back(), '\r') << line;
      EXPECT_EQ(std::count(line.begin(), line.begin() + dollar, ' '), 2) << line;
    }
    EXPECT_EQ(count, 1556u);
  }
  const TRun fromSource = RunTavgps({"replay", "--quiet", source});
  const TRun fromRecording = RunTavgps({"replay", "--quiet", recording});
  EXPECT_EQ(fromRecording.Status, 0) << fromRecording.Err;
  EXPECT_EQ(SummaryLine(fromRecording.Out), SummaryLine(fromSource.Out));
}

// A sentence whose number is its altitude, for the flood below.
std::string FloodSentence(long n) {
  std::string body = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9," + std::to_string(n) +
                     ",M,46.9,M,,";
  unsigned sum = 0;
  for (std::size_t i = 1; i < body.size(); ++i) sum ^= static_cast<unsigned char>(body[i]);
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02X", sum);
  return body + "*" + digits;
}

// A writer faster than record collects at --delay 200: the reader's buffer drops bytes, the
// summary says how many, and every logged sentence is one that was written, even with
// checksums off, where a sentence joined across a gap would be logged as it stands.
TEST(Record, AFloodThatOverflowsTheBufferLogsOnlySentencesThatWereWritten) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  const std::string recording = ::testing::TempDir() + "flood.log";
  TLiveRun run({"record", pty.Path, "--out", recording, "--format", "log", "--no-checksum",
                "--delay", "200", "--seconds", "2.5"});
  ASSERT_TRUE(run.WaitForErr("tavgps record: recording")) << run.Err();
  std::string block;
  long n = 1;
  const auto until = Clock::now() + 2s;
  while (Clock::now() < until) {
    while (block.size() < 16384) block += FloodSentence(n++) + "\r\n";
    const ssize_t w = ::write(pty.Master.Get(), block.data(), block.size());
    if (w > 0) block.erase(0, static_cast<std::size_t>(w));
    else std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_NE(run.Err().find(" bytes lost (they came faster than --delay collected them)"),
            std::string::npos)
      << run.Err();
  std::istringstream lines(ReadFile(recording));
  std::size_t logged = 0, forged = 0;
  std::string firstForged;
  for (std::string line; std::getline(lines, line); ++logged) {
    const std::string sentence = line.substr(line.find('$'), line.size() - line.find('$') - 1);
    const std::size_t altitude = sentence.find(",0.9,");
    const long number =
        altitude == std::string::npos ? -1 : std::atol(sentence.c_str() + altitude + 5);
    if (sentence != FloodSentence(number) && forged++ == 0) firstForged = sentence;
  }
  EXPECT_GT(logged, 1000u) << "of " << n - 1 << " written";
  EXPECT_EQ(forged, 0u) << "first: " << firstForged;
}

// A receiver whose lines end in LF alone: logged with the defaults; read as the control does,
// nothing is, and the closing lines say what was read with and what reads them.
TEST(Record, ReadsLfLinesByDefaultAndNamesWhyNotWhenStrict) {
  std::string lines;
  for (long n = 1; n <= 5; ++n) lines += FloodSentence(n) + "\n";
  const struct {
    std::vector<std::string> Options;
    std::size_t Logged;
    std::string ErrHas;
  } rows[] = {
      {{}, 5, "sentences to "},
      {{"--talkers", "GP", "--strict-framing"}, 0,
       "; read with talkers GP, strict framing (CRLF)\n"
       "tavgps record: 5 lines end without CR: lenient framing reads them (leave out "
       "--strict-framing)\n"},
  };
  for (const auto& row : rows) {
    TPty pty;
    ASSERT_FALSE(pty.Path.empty());
    const std::string recording = ::testing::TempDir() + "lf.log";
    std::vector<std::string> args = {"record", pty.Path, "--out", recording, "--format", "log",
                                     "--delay", "10", "--seconds", "1"};
    args.insert(args.end(), row.Options.begin(), row.Options.end());
    TLiveRun run(args);
    ASSERT_TRUE(run.WaitForErr("tavgps record: recording")) << run.Err();
    pty.Send(lines);
    EXPECT_EQ(run.Status(), 0) << run.Err();
    EXPECT_NE(run.Err().find(row.ErrHas), std::string::npos) << run.Err();
    std::istringstream logged(ReadFile(recording));
    std::size_t count = 0;
    for (std::string line; std::getline(logged, line);) ++count;
    EXPECT_EQ(count, row.Logged) << run.Err();
  }
}

TEST(Record, StopsCleanlyWhenInterruptedWithWhatCameOnDisk) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  const std::string recording = ::testing::TempDir() + "interrupted.nmea";
  TLiveRun run({"record", pty.Path, "--out", recording, "--delay", "10", "--gpx",
                recording + ".gpx"});
  ASSERT_TRUE(run.WaitForErr("tavgps record: recording")) << run.Err();
  const std::string sent = std::string(kRMC) + kGGA + "$GPGGA,partial";
  pty.Send(sent);
  const auto deadline = Clock::now() + kPatience;
  while (ReadFile(recording) != sent && Clock::now() < deadline) pty.Drain();
  EXPECT_EQ(ReadFile(recording), sent);
  run.Interrupt();
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_NE(run.Err().find("tavgps record: 151 bytes to " + recording + "\n"), std::string::npos)
      << run.Err();
  EXPECT_NE(run.Err().find("1 track points to " + recording + ".gpx"), std::string::npos)
      << run.Err();
  EXPECT_NE(ReadFile(recording + ".gpx").find("<trkpt lat=\"48.117300000\" lon=\"11.516666667\">"),
            std::string::npos);
}

TEST(Record, WhatTheSimulatorSendsReplaysToTheSameFix) { RecordsWhatTheSimulatorSends("nmea"); }

TEST(Record, TheLogFormatReplaysToTheSameFix) { RecordsWhatTheSimulatorSends("log"); }

// ---- Network sources: each form through the tool, on loopback ports of each test's own ----

// simulate serves the recording to one TCP host; record, as that host, keeps it byte for byte.
TEST(NetworkSources, SimulateServesOverTcpAndRecordKeepsEveryByte) {
  const std::string file = WriteFile("served.nmea", kRecording);
  const std::string recording = ::testing::TempDir() + "served_recorded.nmea";
  const std::string source = "tcp://127.0.0.1:" + std::to_string(test::FreeLoopbackPort());
  TLiveRun simulate({"simulate", "--serve", source, "--rate", "20", file});
  ASSERT_TRUE(simulate.WaitForOutput("simulate: waiting for a host on " + source))
      << simulate.Err();
  TLiveRun record({"record", source, "--out", recording, "--delay", "10",
                   "--seconds", "1"});
  EXPECT_EQ(simulate.Status(), 0) << simulate.Err();
  EXPECT_EQ(record.Status(), 0) << record.Err();
  EXPECT_NE(record.Err().find("tavgps record: recording " + source + " to "),
            std::string::npos) << record.Err();
  EXPECT_EQ(ReadFile(recording), kSent);
  EXPECT_NE(simulate.Out().find("to " + source + ", at 20 Hz\nsimulate: sent 3 epochs"),
            std::string::npos) << simulate.Out();
}

TEST(NetworkSources, SimulateSendsDatagramsThatMonitorShows) {
  TLiveRun monitor({"monitor", "udp://127.0.0.1:42502", "--raw", "--delay", "10", "--seconds",
                    "2"});
  ASSERT_TRUE(monitor.WaitForOutput("connected to udp://127.0.0.1:42502\n")) << monitor.Err();
  const std::string file = WriteFile("datagrams.nmea", kRecording);
  TLiveRun simulate({"simulate", "--to", "udp://127.0.0.1:42502", "--rate", "20", file});
  EXPECT_EQ(simulate.Status(), 0) << simulate.Err();
  EXPECT_EQ(monitor.Status(), 0) << monitor.Err();
  EXPECT_NE(monitor.Out().find("< $GPGGA,123521,4807.042,N,01131.020,E,1,08,0.9,545.6,M,46.9,M,,*4D"),
            std::string::npos) << monitor.Out();
}

// As gpsd's own clients: the host and port only, the watch of every device.
TEST(NetworkSources, MonitorReadsGpsd) {
  test::TGpsdPeer gpsd;
  TLiveRun monitor({"monitor", gpsd.Source(), "--raw", "--delay", "10", "--seconds", "2"});
  ASSERT_TRUE(monitor.WaitForOutput("connected to " + gpsd.Source())) << monitor.Err();
  std::this_thread::sleep_for(200ms);
  std::istringstream lines(kSent);
  for (std::string line; std::getline(lines, line);) {
    gpsd.Pty.Send(line + "\n");
    std::this_thread::sleep_for(20ms);
  }
  EXPECT_EQ(monitor.Status(), 0) << monitor.Err();
  EXPECT_NE(monitor.Out().find("< $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,"),
            std::string::npos) << monitor.Out();
  EXPECT_NE(monitor.Out().find("lat 48.117300 N  lon 11.516667 E  alt 545.4 m"),
            std::string::npos) << monitor.Out();
}

// What a peer sends reaches the terminal escaped, however it is cut.
TEST(NetworkSources, MonitorShowsATcpPeersBytesEscaped) {
  std::string error;
  const std::unique_ptr<ISocketListener> listener = ListenTcp("127.0.0.1", 0, error);
  ASSERT_TRUE(listener) << error;
  const std::string source = "tcp://127.0.0.1:" + std::to_string(listener->Port());
  TLiveRun monitor({"monitor", source, "--raw", "--delay", "10", "--seconds", "2"});
  const std::unique_ptr<ISocket> peer = listener->Accept(kPatience, error);
  ASSERT_TRUE(peer) << error;
  const std::string bytes = "\x1b]0;owned\x07$GPTXT,\x1b[2J*00\r\n";
  ASSERT_TRUE(peer->Send(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 1s,
                         error));
  EXPECT_EQ(monitor.Status(), 0) << monitor.Err();
  EXPECT_EQ(monitor.Out().find('\x1b'), std::string::npos) << monitor.Out();
  EXPECT_NE(monitor.Out().find("\\x1B"), std::string::npos) << monitor.Out();
}

TEST(NetworkSources, RefusedUnknownAndMalformedSourcesFailWithTheMessage) {
  std::uint16_t free = 0;
  {
    std::string error;
    free = ListenTcp("127.0.0.1", 0, error)->Port();
  }
  const std::string refused = "tcp://127.0.0.1:" + std::to_string(free);
  ExpectRows({
      {{"monitor", refused, "--seconds", "1"}, kExitFailure, "",
       "tavgps monitor: Cannot connect to " + refused + " (host 127.0.0.1 port " +
           std::to_string(free) + "): Connection refused.\n"},
      {{"record", "gpsd://no-such-host.invalid", "--out", ::testing::TempDir() + "never.nmea",
        "--seconds", "1"}, kExitFailure, "",
       "tavgps record: Cannot connect to gpsd://no-such-host.invalid (host no-such-host.invalid "
       "port 2947): "},
      {{"monitor", "udp://[::1:10110"}, kExitUsage, "",
       "\"udp://[::1:10110\" is not a source (the IPv6 address has no closing bracket). "
       "Accepted sources: tcp://HOST:PORT, udp://[HOST]:PORT"},
      {{"simulate", "--serve", "udp://:1"}, kExitFailure, "",
       "tavgps simulate: --serve takes tcp://[HOST]:PORT\n"},
      {{"simulate", "--to", "udp://127.0.0.1"}, kExitFailure, "",
       "tavgps simulate: --to takes udp://HOST:PORT: \"udp://127.0.0.1\" is not a source"},
      {{"simulate", "/dev/null", "x.nmea", "--to", "udp://127.0.0.1:1"}, kExitUsage, "",
       "tavgps simulate: give one of PORT, --serve tcp://[HOST]:PORT or --to udp://HOST:PORT"},
  });
}

}  // namespace
}  // namespace tavgps::tool
