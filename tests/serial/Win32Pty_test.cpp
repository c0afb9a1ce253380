// The Win32 backend on a pseudo-terminal pair that the harness links as two COM ports of the
// Wine prefix (run_wine_pty.sh): the component holds the first, the test plays the receiver on
// the second. Waits are bounded, so that a fault cannot hang.
#include <gtest/gtest.h>
// Lean: winspool's SetPort macro would rename the component's setter.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "receiver/TavGPSReceiverX.h"
#include "support/ErrorText.h"
#include "support/Line8N1.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

// Runs the component against a live Win32 port: opening and its failures, decoding, uploads,
// refused line settings, rival claims on a port, a 20 s stream and a hang-up. PortsFromHarness
// supplies two port names; SetUp opens the second as the raw device Other and builds the component
// on the first, but leaves it closed so that a test can change settings before Open. Bytes go in
// through Send and come back through Receive. The component's handlers fire while the test's own
// thread is inside Timers->RunFor, which returns true once a handler has called Timers->Stop and
// false when the time runs out.
struct TPair {
  std::string Component, Receiver;
};

// Splits the variable at its first comma: "COM5,COM6" gives Component COM5 and Receiver COM6. An
// unset variable or one without a comma gives two empty names, which SetUp takes as the sign to
// skip.
TPair PortsFromHarness() {
  const char* ports = std::getenv("TAVGPS_TEST_PORTS");
  if (ports == nullptr) return {};
  const std::string s = ports;
  const std::size_t comma = s.find(',');
  if (comma == std::string::npos) return {};
  return {s.substr(0, comma), s.substr(comma + 1)};
}

using test::ErrorOf;

class Win32PtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Pair = PortsFromHarness();
    // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies can rely
    // on Other and Receiver being set.
    if (Pair.Component.empty()) GTEST_SKIP() << "needs the pty harness (run_wine_pty.sh)";
    Port = TTavGPSReceiverX::StringToCommPort(Pair.Component);
    Other = TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Receiver);
    ASSERT_NE(Other, nullptr) << Pair.Receiver;
    ASSERT_TRUE(SetLine8N1(*Other));
    Other->SetCommTimeouts({5000, 5000, 5000, 5000, 5000});
    auto timers = std::make_unique<TSystemTimers>();
    // The pointer must be taken before the move below empties the unique_ptr. From then on the
    // timers belong to the component's services.
    Timers = timers.get();
    TReceiverServices services;
    // Only the timers are supplied, because the tests must run and stop the loop themselves; the
    // serial service keeps its default.
    services.Timers = std::move(timers);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
    Receiver->SetPort(Port);
  }
  TTavGPSReceiverX& R() { return *Receiver; }

  // ASSERT needs a function returning void, and it leaves only this helper: after a short write
  // the test is marked failed, but its body goes on.
  void Send(const std::string& bytes) {
    ASSERT_EQ(Other->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                           static_cast<std::uint32_t>(bytes.size())),
              bytes.size());
  }
  // Gives up after 300 passes, about 3 s if nothing comes. The result may be shorter than count
  // after that, or longer, since each pass takes whatever is queued; callers therefore compare the
  // whole string.
  std::string Receive(std::size_t count) {
    std::string got;
    for (int i = 0; i < 300 && got.size() < count; ++i) {
      // A failed query counts as nothing waiting and is tried again on the next pass.
      const std::uint32_t waiting = Other->BytesWaiting().value_or(0);
      if (waiting == 0) {
        ::Sleep(10);
        continue;
      }
      std::string chunk(waiting, '\0');
      // Asking only for what is already queued keeps the read from waiting for more; the resize
      // cuts the chunk to what was really read.
      chunk.resize(Other->Read(reinterpret_cast<std::uint8_t*>(chunk.data()), waiting));
      got += chunk;
    }
    return got;
  }

  TPair Pair;
  TCommPort Port = spNone;
  std::unique_ptr<ISerialDevice> Other;
  // Not owned: valid only as long as Receiver lives.
  TSystemTimers* Timers = nullptr;
  std::unique_ptr<TTavGPSReceiverX> Receiver;
};

// The system's own words, which Windows and Wine phrase differently.
bool SaysOneOf(const std::string& text, std::initializer_list<const char*> wordings) {
  for (const char* w : wordings) {
    if (text == w) return true;
  }
  return false;
}

TEST_F(Win32PtyTest, LastErrorTextTellsWhyAnOpenFailedUntilOneSucceeds) {
  TReceiverServices services;
  TTavGPSReceiverX other(std::move(services));
  // Relies on COM250 not existing, so that this failure differs from the port in use further down.
  other.SetPort(spCOM(250));
  EXPECT_EQ(ErrorOf([&] { other.Open(); }), "Cannot connect to COM250.");
  EXPECT_TRUE(SaysOneOf(other.LastErrorText(),
                        {"The system cannot find the file specified.", "File not found."}))
      << other.LastErrorText();
  other.SetPort(TTavGPSReceiverX::StringToCommPort(Pair.Receiver));  // held by the test
  EXPECT_EQ(ErrorOf([&] { other.Open(); }), "Cannot connect to " + Pair.Receiver + ".");
  EXPECT_TRUE(SaysOneOf(other.LastErrorText(), {"Access is denied.", "Access denied."}))
      << other.LastErrorText();
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);
  EXPECT_EQ(R().LastErrorText(), "");
}

TEST_F(Win32PtyTest, OpensPollsDecodesUploadsAndCloses) {
  std::vector<std::string> events;
  R().OnConnect = [&](TTavGPSReceiverX&, TCommPort p) {
    events.push_back("connect " + TTavGPSReceiverX::CommPortToString(p));
  };
  R().OnDisconnect = [&](TTavGPSReceiverX&, TCommPort p) {
    events.push_back("disconnect " + TTavGPSReceiverX::CommPortToString(p));
  };
  R().OnLatitudeChange = [&](TTavGPSReceiverX&, std::int32_t, std::int32_t, double,
                             TCardinalPoint) { events.push_back("latitude"); };
  std::string received;
  R().OnReceive = [&](TTavGPSReceiverX& r) {
    received += r.GetRawData();
    // A tick may deliver only part of a sentence, so the pieces are joined and the loop stops only
    // at the line end.
    if (received.find("\r\n") != std::string::npos) Timers->Stop();
  };
  R().SetDelay(20);
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);

  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  Send(gga);
  EXPECT_TRUE(Timers->RunFor(20s));
  EXPECT_EQ(received, gga);
  // 4807.038 is 48 degrees and 7.038 minutes; 01131.000 is 11 degrees and 31 minutes.
  EXPECT_EQ(R().GetLatitudeDegree(), 48);
  EXPECT_EQ(R().GetLongitudeMinute(), 31);
  EXPECT_EQ(R().GetAltitude(), 545.4);

  // Decimal degrees must come out as degrees and minutes: 0.1173 * 60 = 7.038 gives 4807.0380, and
  // 0.5166667 * 60 rounds to 31.0000, giving 01131.0000.
  R().UploadWaypoint("HOME", 48.1173, 11.5166667);
  R().UploadRoute("WPT1,WPT2");
  const std::string expected =
      "$GPWPL,4807.0380,N,01131.0000,E,HOME*46\r\n$GPRTE,1,1,c,0,WPT1,WPT2*04\r\n";
  EXPECT_EQ(Receive(expected.size()), expected);
  EXPECT_EQ(R().SendByte(0x41), 1);
  EXPECT_EQ(Receive(1), "A");

  R().Close();
  EXPECT_EQ(R().IsConnected(), spNone);
  EXPECT_EQ(events, (std::vector<std::string>{"connect " + Pair.Component, "latitude",
                                              "disconnect " + Pair.Component}));
}

TEST_F(Win32PtyTest, EverySpeedAndTheModemLinesAreTaken) {
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);
  // Covers ordinals 0 to 16 on the open port; ErrorOf yields "(no error)" when the setter raises
  // nothing.
  for (unsigned i = 0; i < 17; ++i)
    EXPECT_EQ(ErrorOf([&] { R().SetBaudRate(static_cast<TBaudRate>(i)); }), "(no error)")
        << "ordinal " << i;
  EXPECT_EQ(ErrorOf([&] { R().SetEnableDTROnOpen(false); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { R().SetEnableRTSOnOpen(false); }), "(no error)");
  EXPECT_EQ(R().IsConnected(), Port);
}

// Each reconfiguration may abort the reader's pending read; that is no loss of the device.
TEST_F(Win32PtyTest, ReconfiguringWhileTheReaderWaitsKeepsTheConnection) {
  std::string received;
  R().OnReceive = [&](TTavGPSReceiverX& r) {
    received += r.GetRawData();
    if (received.find("\r\n") != std::string::npos) Timers->Stop();
  };
  R().SetDelay(20);
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);
  for (int round = 0; round < 3; ++round) {
    for (unsigned i = 0; i < 17; ++i) R().SetBaudRate(static_cast<TBaudRate>(i));
    // At a Delay of 20 ms this leaves time for ticks between the rounds, so a device wrongly taken
    // as lost would be released before the check below.
    Timers->RunFor(50ms);
  }
  ASSERT_EQ(R().IsConnected(), Port) << R().LastErrorText();
  Send(Numbered(5));
  EXPECT_TRUE(Timers->RunFor(20s));
  // Exact equality also shows that the 51 speed changes left no stray bytes ahead of the sentence.
  EXPECT_EQ(received, Numbered(5));
  EXPECT_EQ(R().IsConnected(), Port);
}

// A pty keeps 8 data bits and no parity whatever it is asked. A line the device takes is the
// line it then holds; one it does not take is refused, and LastErrorText names it, on the
// device and on the component.
TEST_F(Win32PtyTest, ALineTheDeviceDoesNotTakeIsRefusedAndNamed) {
  {
    // The scope closes this handle before the component opens the same port further down; while it
    // is held, that open would fail for the wrong reason.
    auto device = TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Component);
    ASSERT_NE(device, nullptr);
    TDCB asked;
    // Starting from the device's own state leaves the fields not set below as they were.
    ASSERT_TRUE(device->GetCommState(asked));
    asked.BaudRate = 4800;
    asked.ByteSize = 7;
    // In the Win32 DCB, parity 2 is even and stop bits 0 means one stop bit.
    asked.Parity = 2;
    asked.StopBits = 0;
    // Where the device accepts the line, it must read back as asked, and the refusal checks below
    // do not apply.
    if (device->SetCommState(asked)) {
      TDCB held;
      ASSERT_TRUE(device->GetCommState(held));
      EXPECT_EQ(held.ByteSize, 7);
      EXPECT_EQ(held.Parity, 2);
      return;
    }
    EXPECT_NE(device->LastErrorText().find("7 data bits"), std::string::npos)
        << device->LastErrorText();
  }
  R().SetDataWidth(dw7Bits);
  R().SetParity(pbEven);
  EXPECT_EQ(ErrorOf([&] { R().Open(); }), "Cannot connect to " + Pair.Component + ".");
  EXPECT_NE(R().LastErrorText().find("7 data bits"), std::string::npos) << R().LastErrorText();
  EXPECT_EQ(R().IsConnected(), spNone);
}

TEST_F(Win32PtyTest, APortThatDoesNotExistCannotBeConnected) {
  // The harness must not link either of its ports as COM9.
  R().SetPort(spCOM(9));
  EXPECT_EQ(ErrorOf([&] { R().Open(); }), "Cannot connect to COM9.");
  EXPECT_EQ(R().IsConnected(), spNone);
}

TEST_F(Win32PtyTest, APortHeldByAnotherHandleCannotBeOpened) {
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);
  EXPECT_EQ(TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Component), nullptr);
  TTavGPSReceiverX second;
  second.SetPort(Port);
  EXPECT_EQ(ErrorOf([&] { second.Open(); }), "Cannot connect to " + Pair.Component + ".");
  R().Close();
  // The temporary device is closed at the end of the statement, so the check itself does not keep
  // the port.
  EXPECT_NE(TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Component), nullptr);
}

// The backend's claim on a port is named after its device; a process that makes that name first,
// as a mutex, an event or a semaphore nobody took, does not keep a free port from opening, and
// two opens still exclude each other.
TEST_F(Win32PtyTest, ANameMadeFirstDoesNotDenyAFreePort) {
  // This is the device path with its backslashes turned into slashes, since a kernel object name
  // may hold a backslash only after its namespace prefix. It must match the name the backend
  // builds; otherwise the test still passes but no longer collides with anything.
  std::string name = "Local\\TavGPSReceiverX.Serial.//./" + Pair.Component;
  struct TRow {
    const char* What;
    HANDLE (*Make)(const char* name);
  };
  // Named mutexes, events and semaphores share one namespace: creating a mutex under a name held
  // by an event or semaphore fails, while an existing mutex is opened instead.
  const TRow rows[] = {
      {"mutex", [](const char* n) { return ::CreateMutexA(nullptr, FALSE, n); }},
      {"owned mutex", [](const char* n) { return ::CreateMutexA(nullptr, TRUE, n); }},
      {"event", [](const char* n) { return ::CreateEventA(nullptr, TRUE, FALSE, n); }},
      {"semaphore", [](const char* n) { return ::CreateSemaphoreA(nullptr, 1, 1, n); }},
  };
  for (const TRow& row : rows) {
    // Held through the whole open and close cycle, then closed so that the next row can make
    // another kind of object under the same name.
    HANDLE squatter = row.Make(name.c_str());
    ASSERT_NE(squatter, nullptr) << row.What << ", error " << ::GetLastError();
    EXPECT_NO_THROW(R().Open()) << row.What;
    EXPECT_EQ(R().IsConnected(), Port) << row.What;
    EXPECT_EQ(TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Component), nullptr)
        << row.What << ": a second open while it is held";
    R().Close();
    EXPECT_NE(TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Component), nullptr)
        << row.What << ": free again after Close";
    ::CloseHandle(squatter);
  }
}

TEST_F(Win32PtyTest, CloseReleasesThePort) {
  R().SetDelay(0);  // never polls: the bytes stay queued until the release
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);
  Send("$GPGGA,stale");
  ::Sleep(100);
  R().Close();
  auto device = TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Component);
  ASSERT_NE(device, nullptr);
  // BytesWaiting returns an optional, so a failed query fails the check as well.
  EXPECT_EQ(device->BytesWaiting(), 0u);
}

struct TStreamCase {
  const char* Name;
  std::size_t BytesPerSecond;
  int EpochsPerSecond;  // 0: numbered sentences back to back
};

// Win32PtyTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class Win32PtyStream : public Win32PtyTest, public testing::WithParamInterface<TStreamCase> {};

// The writer keeps the rate by the clock for 20 s; every sentence must be decoded in order at
// Delay 1000, and the line must not have held the writer back (a component that fell behind
// would fill the queues and stall it).
TEST_P(Win32PtyStream, EverySentenceIsDecodedInOrderAtTheDefaultDelay) {
  using Clock = std::chrono::steady_clock;
  const TStreamCase c = GetParam();
  constexpr auto Duration = 20s;
  R().SetBaudRate(br921600);
  std::vector<int> decoded;
  R().OnAltitudeChange = [&](TTavGPSReceiverX&, double value) {
    // Numbered(n) carries n as its altitude, so the altitudes list which sentences arrived and in
    // what order.
    decoded.push_back(static_cast<int>(value));
  };
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);
  ASSERT_EQ(R().Delay(), 1000);
  // Stays -1 until the writer has finished. It is atomic because the writer sets it while the
  // test's thread polls it.
  std::atomic<int> last{-1};
  std::atomic<std::size_t> behind{0};
  std::thread writer([&] {
    const Clock::time_point start = Clock::now();
    std::size_t sent = 0;
    int n = 1;
    const std::string rest = c.EpochsPerSecond > 0 ? RestOfEpoch() : std::string();
    std::size_t due = 0;
    while (Clock::now() - start < Duration) {
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      // At 92160 bytes per second, 0.5 s makes 46080 bytes due. Working from the elapsed time
      // rather than counting sleeps keeps an overlong Sleep from lowering the rate.
      due = static_cast<std::size_t>(seconds * static_cast<double>(c.BytesPerSecond));
      std::string pending;
      if (c.EpochsPerSecond > 0) {
        // The first epoch is due at once: at 10 per second, 0.25 s gives 2, so numbers 1 to 3 have
        // been queued by then.
        const auto epochs = static_cast<int>(seconds * c.EpochsPerSecond);
        while (n <= epochs + 1) pending += Numbered(n++) + rest;
      } else {
        while (sent + pending.size() < due) pending += Numbered(n++);
      }
      if (!pending.empty()) {
        Other->Write(reinterpret_cast<const std::uint8_t*>(pending.data()),
                     static_cast<std::uint32_t>(pending.size()));
        sent += pending.size();
      }
      ::Sleep(5);
    }
    if (c.EpochsPerSecond == 0 && due > sent) behind = due - sent;
    // n is already the next number to send, hence n - 1.
    last = n - 1;
  });
  // The 3 s beyond the writer's run leave room for further ticks of 1000 ms to deliver what is
  // still buffered.
  const Clock::time_point bound = Clock::now() + Duration + 3s;
  while (Clock::now() < bound) {
    // decoded needs no lock, as its handler runs inside RunFor on this same thread.
    if (last >= 1 && !decoded.empty() && decoded.back() == last) break;
    Timers->RunFor(100ms);
  }
  // Joined before the first ASSERT: returning early with a joinable thread would end the whole
  // program.
  writer.join();
  EXPECT_LE(behind, c.BytesPerSecond) << c.Name << ": the line held the writer back";
  ASSERT_GE(last, 1) << c.Name;
  // Checked first so that the indexing below stays in range; sentence i belongs at index i - 1.
  ASSERT_EQ(decoded.size(), static_cast<std::size_t>(last)) << c.Name;
  for (int i = 1; i <= last; ++i)
    ASSERT_EQ(decoded[static_cast<std::size_t>(i - 1)], i) << c.Name;
  EXPECT_EQ(R().DroppedBytes(), 0u) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, Win32PtyStream,
    testing::Values(TStreamCase{"921600 baud", 92160, 0},
                    TStreamCase{"10 Hz receiver, full mix", 5400, 10}),
    [](const testing::TestParamInfo<TStreamCase>& info) {
      // Test names may hold only letters, digits and underscores, so the Name field with its
      // spaces cannot serve. Two cases of the same kind would get the same name, so another case
      // needs a new rule here.
      return info.param.EpochsPerSecond > 0 ? std::string("TenHertzFullMix")
                                            : std::string("At921600Baud");
    });

// The harness stops socat when the file named in TAVGPS_TEST_HANGUP_FILE appears: both ptys
// hang up, as an unplugged adapter does.
TEST_F(Win32PtyTest, TheOtherSideClosingReleasesThePortWithinOneDelay) {
  const char* hangup = std::getenv("TAVGPS_TEST_HANGUP_FILE");
  if (hangup == nullptr) GTEST_SKIP() << "needs the harness's hang-up (TAVGPS_PTY_HANGUP=1)";
  using Clock = std::chrono::steady_clock;
  std::vector<std::string> events;
  Clock::time_point disconnected{};
  R().OnReceive = [&](TTavGPSReceiverX&) { events.push_back("receive"); };
  R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort port) {
    events.push_back("disconnect " + TTavGPSReceiverX::CommPortToString(port));
    // The last decoded values must still be readable while the port is being released.
    EXPECT_EQ(r.GetAltitude(), 7);
    disconnected = Clock::now();
    Timers->Stop();
  };
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);
  Send(Numbered(7));
  // Slightly more than the default Delay of 1000 ms, so one tick delivers the sentence before the
  // hang-up.
  Timers->RunFor(1100ms);
  ASSERT_EQ(events, (std::vector<std::string>{"receive"}));
  const Clock::time_point closed = Clock::now();
  // The temporary stream is closed at the end of the statement, so the file is complete on disk at
  // once. The clock was read before, so the measured time includes the harness noticing the file.
  std::ofstream(hangup) << "now\n";
  ASSERT_TRUE(Timers->RunFor(3000ms)) << "no OnDisconnect";
  // The harness takes up to a few tens of milliseconds to notice the file.
  EXPECT_LE(disconnected - closed, 1300ms);
  EXPECT_EQ(events, (std::vector<std::string>{"receive", "disconnect " + Pair.Component}));
  EXPECT_EQ(R().IsConnected(), spNone);
  // Only the presence of a reason is checked, as its wording depends on the system.
  EXPECT_FALSE(R().LastErrorText().empty());
  std::printf("reason given: %s\n", R().LastErrorText().c_str());
  EXPECT_EQ(ErrorOf([&] { R().SendByte(1); }), Pair.Component + " is not open.");
  EXPECT_EQ(ErrorOf([&] { R().SendString("x"); }), Pair.Component + " is not open.");
}

}  // namespace
}  // namespace tavgps::test
