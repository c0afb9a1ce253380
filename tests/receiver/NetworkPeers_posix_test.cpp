// The component against real peers on loopback: gpsd serving a receiver played on a
// pseudo-terminal, and gps2udp forwarding gpsd's sentences as datagrams. Every test starts its
// own gpsd on its own ports and control socket; a missing gpsd is a failure, not a skip
// (scripts/install-deps.sh installs it).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "receiver/TavGPSReceiverX.h"
#include "support/ChildProcess.h"
#include "support/ErrorText.h"
#include "support/GpsdPeer.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct THost {
  std::vector<int> Decoded;
  std::vector<std::string> Events;
  std::unique_ptr<TTavGPSReceiverX> Receiver;
  THost(TSystemTimers& timers, const std::string& source) {
    // Each host its own timers' view: a factory that hands out timers of the shared loop.
    struct TShared : ITimerFactory {
      TSystemTimers& Timers;
      explicit TShared(TSystemTimers& t) : Timers(t) {}
      std::unique_ptr<ITimer> CreateTimer() override { return Timers.CreateTimer(); }
    };
    TReceiverServices services;
    services.Timers = std::make_unique<TShared>(timers);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
    Receiver->SetPort(spCOM1);
    Receiver->SetDelay(20);
    Receiver->SetSource(source);
    Receiver->OnAltitudeChange = [this](TTavGPSReceiverX&, double a) {
      Decoded.push_back(static_cast<int>(a));
    };
    Receiver->OnConnect = [this](TTavGPSReceiverX&, TCommPort) { Events.push_back("OnConnect"); };
    Receiver->OnDisconnect = [this](TTavGPSReceiverX&, TCommPort) {
      Events.push_back("OnDisconnect");
    };
  }
  TTavGPSReceiverX& R() { return *Receiver; }
};

// gpsd on a pty of its own, with the timers its hosts run on.
struct TGpsdRig : TGpsdPeer {
  TSystemTimers Timers;
  TGpsdRig() = default;
  void StartGpsd() { Start(); }
  template <typename F>
  bool RunUntil(F done, std::chrono::milliseconds timeout = 5000ms) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() >= end) return false;
      Timers.RunFor(10ms);
    }
    return true;
  }
  // Lets gpsd take the watches before the receiver speaks.
  void Settle() { RunUntil([] { return false; }, 300ms); }
};

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int n = from; n <= to; ++n) v.push_back(n);
  return v;
}

TEST(NetworkPeers, TwoHostsReadOneReceiverThroughOneGpsdOnceAndInOrder) {
  TGpsdRig rig;
  THost a(rig.Timers, rig.Source()), b(rig.Timers, rig.Source() + rig.Pty.Path);
  a.R().Open();
  b.R().Open();
  rig.Settle();
  std::thread writer([&] { rig.Play(1, 300); });
  EXPECT_TRUE(rig.RunUntil([&] { return a.Decoded.size() >= 300 && b.Decoded.size() >= 300; }));
  writer.join();
  rig.Settle();
  EXPECT_EQ(a.Decoded, Range(1, 300));
  EXPECT_EQ(b.Decoded, Range(1, 300));
  EXPECT_EQ(ErrorOf([&] { a.R().SendString("$PTEST*00\r\n"); }),
            "A gpsd:// source only receives: gpsd passes no writes to the receiver.");
  EXPECT_EQ(a.Events, (std::vector<std::string>{"OnConnect"}));
}

TEST(NetworkPeers, AGpsdDeviceThatGoesAwayIsALostDevice) {
  TGpsdRig rig;
  THost host(rig.Timers, rig.Source());
  host.R().Open();
  rig.Settle();
  rig.Play(1, 3);
  EXPECT_TRUE(rig.RunUntil([&] { return host.Decoded.size() >= 3; }));
  rig.RemoveDevice();
  EXPECT_TRUE(rig.RunUntil([&] { return host.R().IsConnected() == spNone; }));
  EXPECT_EQ(host.Events, (std::vector<std::string>{"OnConnect", "OnDisconnect"}));
  EXPECT_EQ(host.R().LastErrorText(), "gpsd's device " + rig.Pty.Path + " went away.");
  EXPECT_EQ(ErrorOf([&] { host.R().SendString("x"); }), "COM1 is not open.");
}

// gpsd goes: the loss at once, attempts after 1 and 2 s are refused; gpsd comes back and the
// next attempt connects; only what the receiver sent since is decoded.
TEST(NetworkPeers, GpsdStoppedAndStartedAgainResumesWithAutoReconnect) {
  TGpsdRig rig;
  THost host(rig.Timers, rig.Source());
  host.R().SetAutoReconnect(true);
  host.R().Open();
  rig.Settle();
  rig.Play(1, 5);
  EXPECT_TRUE(rig.RunUntil([&] { return host.Decoded.size() >= 5; }));
  rig.Gpsd.Stop();
  EXPECT_TRUE(rig.RunUntil([&] { return host.R().Reconnecting(); }));
  const auto lost = Clock::now();
  EXPECT_EQ(host.R().LastErrorText(),
            "gpsd at host 127.0.0.1 port " + std::to_string(rig.Port) + " closed the connection.");
  rig.Play(6, 8);  // nobody reads these
  EXPECT_TRUE(rig.RunUntil([&] { return host.R().ReconnectDelayMs() == 2000u; }, 3s));
  rig.StartGpsd();
  EXPECT_TRUE(rig.RunUntil([&] { return host.R().IsConnected() == spCOM1; }, 5s));
  const auto back = Clock::now() - lost;
  rig.Settle();
  rig.Play(9, 20);
  EXPECT_TRUE(rig.RunUntil([&] { return host.Decoded.size() >= 17; }));
  std::vector<int> expected = Range(1, 5);
  for (int n = 9; n <= 20; ++n) expected.push_back(n);
  EXPECT_EQ(host.Decoded, expected);
  EXPECT_EQ(host.Events, (std::vector<std::string>{"OnConnect", "OnDisconnect", "OnConnect"}));
  EXPECT_GE(back, 2900ms);
  EXPECT_LT(back, 4500ms);
  std::printf("gpsd back after %lld ms\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(back).count()));
}

TEST(NetworkPeers, Gps2udpDatagramsAreDecodedInOrder) {
  TGpsdRig rig;
  constexpr std::uint16_t UdpPort = 42304;
  THost host(rig.Timers, "udp://127.0.0.1:" + std::to_string(UdpPort));
  host.R().Open();
  TChildProcess forward({"gps2udp", "--nmea", "-u", "127.0.0.1:" + std::to_string(UdpPort),
                         "127.0.0.1:" + std::to_string(rig.Port)});
  rig.RunUntil([] { return false; }, 500ms);
  std::thread writer([&] { rig.Play(1, 200); });
  EXPECT_TRUE(rig.RunUntil([&] { return !host.Decoded.empty() && host.Decoded.back() == 200; }));
  writer.join();
  ASSERT_FALSE(host.Decoded.empty());
  // gps2udp's watch may begin a little after the first sentences.
  EXPECT_LE(host.Decoded.front(), 10);
  EXPECT_EQ(host.Decoded, Range(host.Decoded.front(), 200));
}

}  // namespace
}  // namespace tavgps::test
