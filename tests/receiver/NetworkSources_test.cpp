// The component on network sources over loopback with the system's timers, in real time: what
// a TCP peer or UDP datagrams bring is decoded once and in order; a peer that closes is a lost
// device; failures to connect say where and why; a flood is counted; a lost TCP source comes
// back with AutoReconnect. Each test has its own ports.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "receiver/TavGPSReceiverX.h"
#include "support/ErrorText.h"
#include "support/NetworkPeer.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct TNetRig {
  std::vector<int> Decoded;  // before the receiver: its last OnDisconnect still writes here
  std::vector<std::string> Events;
  TSystemTimers* Timers = nullptr;
  std::unique_ptr<TTavGPSReceiverX> Receiver;
  TNetRig() {
    auto timers = std::make_unique<TSystemTimers>();
    Timers = timers.get();
    TReceiverServices services;
    services.Timers = std::move(timers);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
    Receiver->SetDelay(20);
    Receiver->SetPort(spCOM1);
    Receiver->OnAltitudeChange = [this](TTavGPSReceiverX&, double altitude) {
      Decoded.push_back(static_cast<int>(altitude));
    };
    Receiver->OnConnect = [this](TTavGPSReceiverX&, TCommPort port) {
      Events.push_back("OnConnect " + TTavGPSReceiverX::CommPortToString(port));
    };
    Receiver->OnDisconnect = [this](TTavGPSReceiverX&, TCommPort port) {
      Events.push_back("OnDisconnect " + TTavGPSReceiverX::CommPortToString(port));
    };
  }
  TTavGPSReceiverX& R() { return *Receiver; }
  // Runs the timers until the condition holds or the time-out passes.
  template <typename F>
  bool RunUntil(F done, std::chrono::milliseconds timeout = 5000ms) {
    const auto end = Clock::now() + timeout;
    while (!done()) {
      if (Clock::now() >= end) return false;
      Timers->RunFor(10ms);
    }
    return true;
  }
};

std::string NumberedRange(int from, int to) {
  std::string bytes;
  for (int n = from; n <= to; ++n) bytes += Numbered(n);
  return bytes;
}

std::vector<int> Range(int from, int to) {
  std::vector<int> v;
  for (int n = from; n <= to; ++n) v.push_back(n);
  return v;
}

TEST(NetworkSources, ATcpPeersSentencesArriveOnceInOrderAndWritesReachIt) {
  TTcpPeer peer;
  TNetRig rig;
  rig.R().SetPort(spCOM(3));
  rig.R().SetSource(peer.Source());
  rig.R().Open();
  ASSERT_TRUE(peer.Accept());
  EXPECT_EQ(rig.R().IsConnected(), spCOM(3));
  // Split anywhere, in bursts: framing joins what TCP cut.
  const std::string stream = NumberedRange(1, 400);
  for (std::size_t at = 0; at < stream.size(); at += 997) ASSERT_TRUE(peer.Send(stream.substr(at, 997)));
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Decoded.size() >= 400; }));
  EXPECT_EQ(rig.Decoded, Range(1, 400));
  EXPECT_EQ(rig.R().SendString("$PTEST,1*00\r\n"), 13);
  std::uint8_t got[64];
  const TSocketRead read = peer.Client->Receive(got, sizeof got);
  ASSERT_EQ(read.Kind, TSocketRead::Data);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(got), read.Count), "$PTEST,1*00\r\n");
  rig.R().Close();
  EXPECT_EQ(rig.Events, (std::vector<std::string>{"OnConnect COM3", "OnDisconnect COM3"}));
}

TEST(NetworkSources, APeerThatClosesMidSentenceIsALostDeviceWithNoHalfSentence) {
  TTcpPeer peer;
  TNetRig rig;
  rig.R().SetSource(peer.Source());
  rig.R().Open();
  ASSERT_TRUE(peer.Accept());
  const std::string last = Numbered(3);
  ASSERT_TRUE(peer.Send(NumberedRange(1, 2) + last.substr(0, last.size() - 4)));
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Decoded.size() >= 2; }));
  peer.Client.reset();
  EXPECT_TRUE(rig.RunUntil([&] { return rig.R().IsConnected() == spNone; }));
  rig.Timers->RunFor(200ms);
  EXPECT_EQ(rig.Decoded, Range(1, 2));
  EXPECT_EQ(rig.Events, (std::vector<std::string>{"OnConnect COM1", "OnDisconnect COM1"}));
  EXPECT_EQ(rig.R().LastErrorText(),
            "The peer at host 127.0.0.1 port " + std::to_string(peer.Port()) +
                " closed the connection.");
  EXPECT_EQ(ErrorOf([&] { rig.R().SendString("x"); }), "COM1 is not open.");
  EXPECT_FALSE(rig.R().Reconnecting());
  // Read on no port, the lost source is named instead.
  rig.R().SetPort(spNone);
  EXPECT_EQ(ErrorOf([&] { rig.R().SendString("x"); }), peer.Source() + " is not open.");
}

// An IPv6 literal in brackets and a host name reach the same kind of peer.
TEST(NetworkSources, AnIpv6LiteralAndAHostNameConnect) {
  for (const char* host : {"::1", "localhost"}) {
    TTcpPeer peer(0, host == std::string("localhost") ? "127.0.0.1" : host);
    TNetRig rig;
    const std::string source =
        host == std::string("localhost") ? "tcp://localhost:" + std::to_string(peer.Port())
                                         : peer.Source();
    rig.R().SetSource(source);
    rig.R().Open();
    ASSERT_TRUE(peer.Accept()) << source;
    ASSERT_TRUE(peer.Send(NumberedRange(1, 3)));
    EXPECT_TRUE(rig.RunUntil([&] { return rig.Decoded.size() >= 3; })) << source;
    EXPECT_EQ(rig.Decoded, Range(1, 3)) << source;
  }
}

// Refused, unknown host, malformed: each within seconds, with the place and the reason.
TEST(NetworkSources, FailuresToConnectSayWhereAndWhy) {
  TNetRig rig;
  std::uint16_t unused = 0;
  {
    TTcpPeer closed;  // a port that was just free
    unused = closed.Port();
  }
  const std::string refused = "tcp://127.0.0.1:" + std::to_string(unused);
  rig.R().SetSource(refused);
  auto start = Clock::now();
  EXPECT_EQ(ErrorOf([&] { rig.R().Open(); }),
            "Cannot connect to " + refused + " (host 127.0.0.1 port " + std::to_string(unused) +
                "): Connection refused.");
  EXPECT_EQ(rig.R().LastErrorText(), "Connection refused");
  rig.R().SetSource("gpsd://no-such-host.invalid");
  const std::string unknown = ErrorOf([&] { rig.R().Open(); });
  EXPECT_EQ(unknown.rfind("Cannot connect to gpsd://no-such-host.invalid (host "
                          "no-such-host.invalid port 2947): ", 0), 0u) << unknown;
  EXPECT_FALSE(rig.R().LastErrorText().empty());
  EXPECT_LT(Clock::now() - start, 5s);
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  EXPECT_TRUE(rig.Events.empty());

  for (const char* bad : {"tcp://127.0.0.1", "tcp://:10110", "udp://host:99999", "gpsd://",
                          "tcp://[::1:10110", "ftp://x:1", "tcp://a b:1"}) {
    const std::string error = ErrorOf([&] { rig.R().SetSource(bad); });
    EXPECT_NE(error.find("is not a source"), std::string::npos) << bad << ": " << error;
    EXPECT_NE(error.find(AcceptedSourceForms()), std::string::npos) << bad;
  }
  EXPECT_EQ(rig.R().Source(), "gpsd://no-such-host.invalid");  // kept as it was
}

// Each datagram ends its sentences: a cut one at its end is not joined to the next datagram.
TEST(NetworkSources, UdpDatagramsCarryNoSentenceIntoTheNextAndWritesAreRefused) {
  // The first free port of a range: the same test may run in other suites at the same time.
  TNetRig rig;
  std::uint16_t port = 42100;
  for (; port < 42200; ++port) {
    rig.R().SetSource("udp://127.0.0.1:" + std::to_string(port));
    if (ErrorOf([&] { rig.R().Open(); }) == "(no error)") break;
  }
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  TUdpPeer peer("127.0.0.1", port);
  const std::string third = Numbered(3);
  ASSERT_TRUE(peer.Send(NumberedRange(1, 2) + third.substr(0, 20)));
  ASSERT_TRUE(peer.Send(third.substr(20)));
  ASSERT_TRUE(peer.Send(WithChecksum("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,4,M,46.9,M,,")));
  ASSERT_TRUE(peer.Send(NumberedRange(5, 60)));
  EXPECT_TRUE(rig.RunUntil([&] { return !rig.Decoded.empty() && rig.Decoded.back() == 60; }));
  std::vector<int> expected = {1, 2, 4};
  for (int n = 5; n <= 60; ++n) expected.push_back(n);
  EXPECT_EQ(rig.Decoded, expected);
  EXPECT_EQ(ErrorOf([&] { rig.R().SendString("$PTEST*00\r\n"); }),
            "A udp:// source only receives: it sends nothing to the receiver.");
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);  // a refused write loses nothing
}

// The host does not poll while a peer sends far more than the buffer holds.
TEST(NetworkSources, AFloodIsCountedInDroppedBytesAndMemoryStaysBounded) {
  TTcpPeer peer;
  TNetRig rig;
  rig.R().SetReceiveBufferBytes(64 * 1024);
  rig.R().SetSource(peer.Source());
  rig.R().Open();
  ASSERT_TRUE(peer.Accept());
  const std::string block(64 * 1024, 'A');  // no line end, ever
  constexpr int Blocks = 64;
  for (int i = 0; i < Blocks; ++i) ASSERT_TRUE(peer.Send(block));
  ASSERT_TRUE(peer.Send("\r\n" + NumberedRange(1, 3)));
  std::this_thread::sleep_for(300ms);  // the reader drains the socket meanwhile
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Decoded.size() >= 3; }));
  EXPECT_EQ(rig.Decoded, Range(1, 3));
  const std::uint64_t sent = Blocks * block.size() + 2 + NumberedRange(1, 3).size();
  // Every byte sent was either delivered or counted as dropped: the last sentences are the
  // last bytes, so none is still on its way. How many were delivered depends on how far the
  // reader got before the first poll, which a loaded machine delays; most of a flood that is
  // sixty-four times the buffer is dropped all the same.
  EXPECT_EQ(rig.R().DroppedBytes() + rig.R().InputStatistics().Bytes, sent);
  EXPECT_GE(rig.R().DroppedBytes(), sent / 2);
  EXPECT_LE(rig.R().DroppedBytes(), sent);
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);
  std::printf("flood: %llu bytes sent, %llu dropped, buffer 65536\n",
              static_cast<unsigned long long>(sent),
              static_cast<unsigned long long>(rig.R().DroppedBytes()));
}

// The peer goes and comes back on the same port: OnDisconnect at the loss, OnConnect about a
// second later, and the new stream decoded from its start, nothing of the old one twice.
TEST(NetworkSources, ALostTcpSourceReconnectsWithBackoffWhenAutoReconnectIsOn) {
  auto peer = std::make_unique<TTcpPeer>();
  const std::uint16_t port = peer->Port();
  TNetRig rig;
  rig.R().SetAutoReconnect(true);
  rig.R().SetSource(peer->Source());
  rig.R().Open();
  ASSERT_TRUE(peer->Accept());
  // The half sentence at the loss is not joined to the first one after it.
  ASSERT_TRUE(peer->Send(NumberedRange(1, 5) + Numbered(99).substr(0, 40)));
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Decoded.size() >= 5; }));
  peer.reset();  // server and client gone: the first attempt is refused
  EXPECT_TRUE(rig.RunUntil([&] { return rig.R().Reconnecting(); }));
  const auto lost = Clock::now();
  EXPECT_EQ(rig.R().ReconnectDelayMs(), 1000u);
  EXPECT_TRUE(rig.RunUntil([&] { return rig.R().ReconnectDelayMs() == 2000u; }));
  EXPECT_EQ(rig.R().LastErrorText(), "Connection refused");
  EXPECT_EQ(ErrorOf([&] { rig.R().SendString("x"); }), "COM1 is not open.");
  TTcpPeer back(port);
  std::thread accept([&] { back.Accept(10s); });
  EXPECT_TRUE(rig.RunUntil([&] { return rig.R().IsConnected() == spCOM1; }, 5s));
  accept.join();
  const auto elapsed = Clock::now() - lost;
  EXPECT_GE(elapsed, 2900ms);  // 1 s, then 2 s
  EXPECT_LT(elapsed, 4500ms);
  ASSERT_TRUE(back.Send(NumberedRange(6, 10)));
  EXPECT_TRUE(rig.RunUntil([&] { return rig.Decoded.size() >= 10; }));
  EXPECT_EQ(rig.Decoded, Range(1, 10));
  EXPECT_EQ(rig.Events, (std::vector<std::string>{"OnConnect COM1", "OnDisconnect COM1",
                                                  "OnConnect COM1"}));
  EXPECT_FALSE(rig.R().Reconnecting());
  rig.R().Close();
  std::printf("reconnected after %lld ms (attempts at 1 s and 3 s)\n",
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count()));
}

}  // namespace
}  // namespace tavgps::test
