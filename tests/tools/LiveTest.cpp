// `tavgps simulate` and `tavgps monitor` against a pseudo-terminal made by each test. The
// command runs in-process on a thread of its own with the slave's path; the test plays the
// other end on the master side and keeps the slave open too, so that the master never sees a
// hang-up and keeps what the command wrote after it closed its end.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <future>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>

#include "base/PosixHandles.h"
#include "tavgps/LiveCommands.h"

namespace tavgps::tool {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Every wait polls and gives up after this long; a passing test waits milliseconds.
constexpr auto kPatience = 10s;
// The run time given to a command that the test interrupts itself: only an upper bound, well
// above the patience so that the command is still running when the test gives up.
const char* const kBound = "30";

struct TPty {
  TUniqueFd Master, Slave;
  std::string Path;
  TPty() {
    int m = -1, s = -1;
    char name[128] = {};
    if (::openpty(&m, &s, name, nullptr, nullptr) != 0) return;
    Master = TUniqueFd(m);
    Slave = TUniqueFd(s);
    Path = name;
    ::fcntl(m, F_SETFL, ::fcntl(m, F_GETFL) | O_NONBLOCK);
  }
  void Send(const std::string& bytes) const {
    ASSERT_EQ(::write(Master.Get(), bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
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

// A subcommand running on a thread of its own.
class TLiveRun {
 public:
  TLiveRun(TCommandFunction command, TCommandArgs args)
      : Status_(std::async(std::launch::async, [this, command, args] {
          std::istringstream in;
          std::ostream out(&Out_), err(&Err_);
          TToolStreams io{in, out, err};
          return command(args, io);
        })) {}
  std::string Out() const { return Out_.Text(); }
  std::string Err() const { return Err_.Text(); }
  bool Ended() const { return Status_.wait_for(0s) == std::future_status::ready; }
  // Polls until the output holds `text`, doing `meanwhile` between looks; false when the command
  // ended or patience ran out first.
  bool WaitForOutput(const std::string& text, const std::function<void()>& meanwhile = {}) const {
    const auto deadline = Clock::now() + kPatience;
    while (Out().find(text) == std::string::npos) {
      if (Ended() || Clock::now() >= deadline) return Out().find(text) != std::string::npos;
      if (meanwhile) meanwhile();
      else Status_.wait_for(5ms);
    }
    return true;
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

TEST(Simulate, SendsTheRecordingOnceWithCrLfAndEndsAfterTheLastEpoch) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  const std::string file = WriteFile("simulate_once.nmea", kRecording);
  TLiveRun run(SimulateCommand, {pty.Path, "--rate", "1000", file});
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_EQ(run.Err(), "");
  EXPECT_EQ(run.Out(), "simulate: 3 epochs of " + file + " to " + pty.Path +
                           " at 1000 Hz\nsimulate: sent 3 epochs\n");
  EXPECT_EQ(pty.Receive(kSent.size()), kSent);
  EXPECT_EQ(pty.Available(), "");
}

TEST(Simulate, LoopsAndPrintsEachLineTheHostSendsBack) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  const std::string file = WriteFile("simulate_loop.nmea", kRecording);
  TLiveRun run(SimulateCommand, {pty.Path, "--loop", "--rate", "100", "--seconds", kBound, file});
  const std::string twice = kSent + kSent;
  const std::string got = pty.Receive(twice.size());
  EXPECT_EQ(got.substr(0, twice.size()), twice);
  // A line in two writes, a bare LF end and a partial line that never ends.
  pty.Send("$PGRMO,,2*75");
  pty.Send("\r\n$PTAVG,ONE\n$PTAVG,PART");
  // The simulator keeps writing meanwhile: draining the master keeps its writes from blocking.
  const auto drain = [&pty] { pty.Drain(); };
  EXPECT_TRUE(run.WaitForOutput("host> $PTAVG,ONE\n", drain)) << run.Out();
  run.Interrupt();
  while (!run.Ended()) drain();
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_EQ(run.Err(), "");
  const std::string out = run.Out();
  const std::string start = "simulate: 3 epochs of " + file + " to " + pty.Path + " at 100 Hz\n" +
                            "host> $PGRMO,,2*75\nhost> $PTAVG,ONE\nsimulate: sent ";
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

TEST(Monitor, UploadsOnConnectPrintsTheFixAndDisconnectsWhenInterrupted) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  TLiveRun run(MonitorCommand, {"COM7", "--device", pty.Path, "--delay", "10", "--seconds", kBound,
                                "--upload-waypoint", "HOME,48.1173,11.516667", "--upload-route",
                                "WPT1,WPT2"});
  const std::string uploads =
      "$GPWPL,4807.0380,N,01131.0000,E,HOME*46\r\n"
      "$GPRTE,1,1,c,0,WPT1,WPT2*04\r\n";
  EXPECT_EQ(pty.Receive(uploads.size()), uploads);
  ASSERT_TRUE(run.WaitForOutput("OnConnect COM7\n")) << run.Out() << run.Err();
  pty.Send(std::string(kGGA) + kRMC);
  const std::string fix =
      "12:35:19 UTC  lat  48.117300  lon   11.516667  alt 545.4 m  41.5 km/h  heading 84.4  "
      "sats 8/0  fix 1  HDOP 0.9\n";
  EXPECT_TRUE(run.WaitForOutput(fix)) << run.Out();
  run.Interrupt();
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_EQ(run.Err(), "");
  EXPECT_EQ(run.Out(),
            "OnConnect COM7\n"
            "sent $GPWPL,4807.0380,N,01131.0000,E,HOME*46\n"
            "sent $GPRTE,1,1,c,0,WPT1,WPT2*04\n" +
                fix + "OnDisconnect COM7\n");
}

TEST(Monitor, EndsByItselfAfterItsSeconds) {
  TPty pty;
  ASSERT_FALSE(pty.Path.empty());
  TLiveRun run(MonitorCommand, {"COM12", "--device", pty.Path, "--seconds", "0.05"});
  EXPECT_EQ(run.Status(), 0) << run.Err();
  EXPECT_EQ(run.Out(), "OnConnect COM12\nOnDisconnect COM12\n");
  EXPECT_EQ(run.Err(), "");
}

struct TFailureRow {
  TCommandFunction Command;
  TCommandArgs Args;
  int Status;
  std::string Err;
};

std::string Describe(const TCommandArgs& args) {
  std::string text;
  for (const std::string& a : args) text += " [" + a + "]";
  return text;
}

TEST(LiveCommands, BadUsageAndUnusableInputEndWithOneLineOnErr) {
  const std::string simulateUsage =
      "; usage: tavgps simulate DEVICE [--rate HZ] [--loop] [--seconds N] [FILE]\n";
  const std::string monitorUsage =
      "; usage: tavgps monitor PORT [--device PATH] [--delay MS] [--seconds N] "
      "[--upload-waypoint NAME,LAT,LON] [--upload-route TEXT]\n";
  const std::string file = WriteFile("usage.nmea", kRecording);
  const std::string blank = WriteFile("blank.nmea", "\r\n\n");
  const std::string missing = ::testing::TempDir() + "no/such.nmea";
  const TFailureRow rows[] = {
      {SimulateCommand, {}, 2,
       "tavgps simulate: needs a DEVICE and at most one FILE" + simulateUsage},
      {SimulateCommand, {"a", "b", "c"}, 2,
       "tavgps simulate: needs a DEVICE and at most one FILE" + simulateUsage},
      {SimulateCommand, {"/dev/null", "--rate"}, 2,
       "tavgps simulate: --rate needs a value" + simulateUsage},
      {SimulateCommand, {"/dev/null", "--rate", "0"}, 2,
       "tavgps simulate: --rate needs a number above 0, not \"0\"" + simulateUsage},
      {SimulateCommand, {"/dev/null", "--seconds", "2s"}, 2,
       "tavgps simulate: --seconds needs a number above 0, not \"2s\"" + simulateUsage},
      {SimulateCommand, {"/dev/null", "--fast"}, 2,
       "tavgps simulate: unknown option --fast" + simulateUsage},
      {SimulateCommand, {"/dev/null", missing}, 2,
       "tavgps simulate: cannot read " + missing + "\n"},
      {SimulateCommand, {"/dev/null", blank}, 2,
       "tavgps simulate: no sentences in " + blank + "\n"},
      {SimulateCommand, {"/dev/null", file}, 1, "tavgps simulate: cannot open /dev/null\n"},
      {MonitorCommand, {}, 2, "tavgps monitor: PORT is COM1 ... COM254, not \"\"" + monitorUsage},
      {MonitorCommand, {"COM255"}, 2,
       "tavgps monitor: PORT is COM1 ... COM254, not \"COM255\"" + monitorUsage},
      {MonitorCommand, {"COM1", "COM2"}, 2,
       "tavgps monitor: needs exactly one PORT" + monitorUsage},
      {MonitorCommand, {"COM1", "--device"}, 2,
       "tavgps monitor: --device needs a value" + monitorUsage},
      {MonitorCommand, {"COM1", "--delay", "1.5"}, 2,
       "tavgps monitor: --delay needs a whole number of milliseconds, not \"1.5\"" + monitorUsage},
      {MonitorCommand, {"COM1", "--seconds", "0"}, 2,
       "tavgps monitor: --seconds needs a number above 0, not \"0\"" + monitorUsage},
      {MonitorCommand, {"COM1", "--upload-waypoint", "HOME,48.1"}, 2,
       "tavgps monitor: --upload-waypoint needs NAME,LAT,LON, not \"HOME,48.1\"" + monitorUsage},
      {MonitorCommand, {"COM1", "--upload-waypoint", "HOME,N48,11"}, 2,
       "tavgps monitor: --upload-waypoint needs NAME,LAT,LON, not \"HOME,N48,11\"" + monitorUsage},
      {MonitorCommand, {"COM1", "--watch"}, 2,
       "tavgps monitor: unknown option --watch" + monitorUsage},
      {MonitorCommand, {"COM7", "--device", missing}, 1,
       "tavgps monitor: Cannot connect to COM7.\n"},
  };
  for (const TFailureRow& row : rows) {
    std::istringstream in;
    std::ostringstream out, err;
    TToolStreams io{in, out, err};
    const std::string where =
        (row.Command == &SimulateCommand ? "simulate" : "monitor") + Describe(row.Args);
    EXPECT_EQ(row.Command(row.Args, io), row.Status) << where;
    EXPECT_EQ(err.str(), row.Err) << where;
    EXPECT_EQ(out.str(), "") << where;
  }
}

}  // namespace
}  // namespace tavgps::tool
