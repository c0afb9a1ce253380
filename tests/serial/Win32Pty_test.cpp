// The Win32 backend on a pseudo-terminal pair that the harness links as two COM ports of the
// Wine prefix (run_wine_pty.sh): the component holds the first, the test plays the receiver on
// the second. Waits are bounded, so that a fault cannot hang.
#include <gtest/gtest.h>
// Lean: winspool's SetPort macro would rename the component's setter.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

#include "receiver/TavGPSReceiverX.h"
#include "support/ErrorText.h"
#include "support/Line8N1.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;

struct TPair {
  std::string Component, Receiver;
};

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
    if (Pair.Component.empty()) GTEST_SKIP() << "needs the pty harness (run_wine_pty.sh)";
    Port = TTavGPSReceiverX::StringToCommPort(Pair.Component);
    Other = TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Receiver);
    ASSERT_NE(Other, nullptr) << Pair.Receiver;
    ASSERT_TRUE(SetLine8N1(*Other));
    Other->SetCommTimeouts({5000, 5000, 5000, 5000, 5000});
    auto timers = std::make_unique<TSystemTimers>();
    Timers = timers.get();
    TReceiverServices services;
    services.Timers = std::move(timers);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
    Receiver->SetPort(Port);
  }
  TTavGPSReceiverX& R() { return *Receiver; }

  void Send(const std::string& bytes) {
    ASSERT_EQ(Other->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                           static_cast<std::uint32_t>(bytes.size())),
              bytes.size());
  }
  std::string Receive(std::size_t count) {
    std::string got;
    for (int i = 0; i < 300 && got.size() < count; ++i) {
      const std::uint32_t waiting = Other->BytesWaiting().value_or(0);
      if (waiting == 0) {
        ::Sleep(10);
        continue;
      }
      std::string chunk(waiting, '\0');
      chunk.resize(Other->Read(reinterpret_cast<std::uint8_t*>(chunk.data()), waiting));
      got += chunk;
    }
    return got;
  }

  TPair Pair;
  TCommPort Port = spNone;
  std::unique_ptr<ISerialDevice> Other;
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
    if (received.find("\r\n") != std::string::npos) Timers->Stop();
  };
  R().SetDelay(20);
  R().Open();
  ASSERT_EQ(R().IsConnected(), Port);

  const std::string gga = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
  Send(gga);
  EXPECT_TRUE(Timers->RunFor(20s));
  EXPECT_EQ(received, gga);
  EXPECT_EQ(R().GetLatitudeDegree(), 48);
  EXPECT_EQ(R().GetLongitudeMinute(), 31);
  EXPECT_EQ(R().GetAltitude(), 545.4);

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
  for (unsigned i = 0; i < 17; ++i)
    EXPECT_EQ(ErrorOf([&] { R().SetBaudRate(static_cast<TBaudRate>(i)); }), "(no error)")
        << "ordinal " << i;
  EXPECT_EQ(ErrorOf([&] { R().SetEnableDTROnOpen(false); }), "(no error)");
  EXPECT_EQ(ErrorOf([&] { R().SetEnableRTSOnOpen(false); }), "(no error)");
  EXPECT_EQ(R().IsConnected(), Port);
}

TEST_F(Win32PtyTest, APortThatDoesNotExistCannotBeConnected) {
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
  EXPECT_NE(TSystemSerialPorts::OpenDevice("\\\\.\\" + Pair.Component), nullptr);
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
  EXPECT_EQ(device->BytesWaiting(), 0u);
}

}  // namespace
}  // namespace tavgps::test
