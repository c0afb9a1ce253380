// The component on a pseudo-terminal with the system's timers, in real time: a writer at a
// fast line's rate or a 10 Hz receiver's, every sentence decoded in order at the default Delay;
// the other side closing releases the port at the next tick; prompt delivery needs no tick.
// Each stream runs for 20 s; ctest runs them beside the other tests.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "receiver/TavGPSReceiverX.h"
#include "support/ErrorText.h"
#include "support/PtyPair.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

struct TLiveRig {
  TPtyPair Pty;
  TSystemTimers* Timers = nullptr;
  std::unique_ptr<TTavGPSReceiverX> Receiver;
  TLiveRig() {
    auto timers = std::make_unique<TSystemTimers>();
    Timers = timers.get();
    TReceiverServices services;
    auto ports = std::make_unique<TSystemSerialPorts>();
    ports->MapPort(spCOM1, Pty.Path);
    services.Serial = std::move(ports);
    services.Timers = std::move(timers);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
    Receiver->SetPort(spCOM1);
    Receiver->SetBaudRate(br921600);
  }
  TTavGPSReceiverX& R() { return *Receiver; }
};

struct TStreamCase {
  const char* Name;
  std::size_t BytesPerSecond;
  int EpochsPerSecond;  // 0: numbered sentences back to back
};

class LiveStream : public testing::TestWithParam<TStreamCase> {};

// The writer keeps the rate by the clock and, as a UART, does not wait: what the line cannot
// take when it is due is lost (a pty would otherwise hold the writer back and hide a component
// that falls behind).
TEST_P(LiveStream, EverySentenceIsDecodedInOrderAtTheDefaultDelay) {
  const TStreamCase c = GetParam();
  constexpr auto Duration = 20s;
  TLiveRig rig;
  ASSERT_FALSE(rig.Pty.Path.empty());
  std::vector<int> decoded;
  int expected = -1;
  bool writerDone = false;
  rig.R().OnAltitudeChange = [&](TTavGPSReceiverX&, double value) {
    decoded.push_back(static_cast<int>(value));
    if (writerDone && static_cast<int>(value) == expected) rig.Timers->Stop();
  };
  rig.R().Open();
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  ASSERT_EQ(rig.R().Delay(), 1000);

  std::atomic<int> last{-1};
  std::atomic<std::size_t> refused{0};
  ASSERT_EQ(::fcntl(rig.Pty.Master.Get(), F_SETFL, O_NONBLOCK), 0);
  std::thread writer([&] {
    const Clock::time_point start = Clock::now();
    std::size_t sent = 0;
    int n = 1;
    std::string pending;
    const std::string rest = c.EpochsPerSecond > 0 ? RestOfEpoch() : std::string();
    while (Clock::now() - start < Duration) {
      const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
      const auto due = static_cast<std::size_t>(seconds * static_cast<double>(c.BytesPerSecond));
      if (c.EpochsPerSecond > 0) {
        const auto epochs = static_cast<int>(seconds * c.EpochsPerSecond);
        while (n <= epochs + 1) pending += Numbered(n++) + rest;
      } else {
        while (sent + pending.size() < due) pending += Numbered(n++);
      }
      if (!pending.empty()) {
        const ssize_t w = ::write(rig.Pty.Master.Get(), pending.data(), pending.size());
        const std::size_t taken = w > 0 ? static_cast<std::size_t>(w) : 0;
        refused += pending.size() - taken;
        sent += pending.size();
        pending.clear();
      }
      std::this_thread::sleep_for(5ms);
    }
    last = n - 1;
  });
  // The loop runs on this thread only; the writer's end is learned here between runs.
  // Two ticks after the writer ends are enough for what is still buffered.
  const Clock::time_point bound = Clock::now() + Duration + 3s;
  while (Clock::now() < bound) {
    if (last >= 0 && !writerDone) {
      writerDone = true;
      expected = last;
      if (!decoded.empty() && decoded.back() == expected) break;
    }
    if (rig.Timers->RunFor(250ms)) break;
  }
  writer.join();
  EXPECT_EQ(refused, 0u) << c.Name << ": bytes the line could not take";
  ASSERT_GE(expected, 1) << c.Name;
  ASSERT_EQ(decoded.size(), static_cast<std::size_t>(expected)) << c.Name;
  for (int i = 1; i <= expected; ++i)
    ASSERT_EQ(decoded[static_cast<std::size_t>(i - 1)], i) << c.Name;
  EXPECT_EQ(rig.R().DroppedBytes(), 0u) << c.Name;
}

INSTANTIATE_TEST_SUITE_P(
    Rates, LiveStream,
    testing::Values(TStreamCase{"921600 baud", 92160, 0},
                    TStreamCase{"10 Hz receiver, full mix", 5400, 10}),
    [](const testing::TestParamInfo<TStreamCase>& info) {
      return info.param.EpochsPerSecond > 0 ? std::string("TenHertzFullMix")
                                            : std::string("At921600Baud");
    });

// The receiver's side closes mid-stream: what came before is decoded, OnDisconnect comes at
// the next tick, the reason is kept and writes raise.
TEST(LiveDevice, TheOtherSideClosingReleasesThePortWithinOneDelay) {
  TLiveRig rig;
  std::vector<std::string> events;
  Clock::time_point disconnected{};
  rig.R().OnReceive = [&](TTavGPSReceiverX&) { events.push_back("receive"); };
  rig.R().OnDisconnect = [&](TTavGPSReceiverX& r, TCommPort port) {
    events.push_back("disconnect " + TTavGPSReceiverX::CommPortToString(port));
    EXPECT_EQ(r.GetAltitude(), 7);
    disconnected = Clock::now();
    rig.Timers->Stop();
  };
  rig.R().Open();
  ASSERT_EQ(rig.R().IsConnected(), spCOM1);
  rig.Pty.Send(Numbered(7));
  rig.Timers->RunFor(1100ms);  // one tick delivers it
  const Clock::time_point closed = Clock::now();
  rig.Pty.Master.Reset();
  ASSERT_TRUE(rig.Timers->RunFor(1500ms)) << "no OnDisconnect within one Delay";
  EXPECT_LE(disconnected - closed, 1100ms);
  EXPECT_EQ(events, (std::vector<std::string>{"receive", "disconnect COM1"}));
  EXPECT_EQ(rig.R().IsConnected(), spNone);
  EXPECT_EQ(rig.R().LastErrorText(), "Input/output error");
  EXPECT_EQ(ErrorOf([&] { rig.R().SendByte(1); }), "COM1 is not open.");
  EXPECT_EQ(ErrorOf([&] { rig.R().SendString("x"); }), "COM1 is not open.");
}

// A writer faster than the host collects: the reader's buffer drops bytes again and again, and
// still no sentence is decoded that was not sent. Each carries its number twice, in its
// latitude and its altitude, so a sentence joined from two (accepted: checksums are off, as a
// host may set them) shows as a pair that disagrees.
TEST(LiveDevice, AFloodThatOverflowsTheBufferDecodesOnlySentencesThatWereSent) {
  for (const bool lenient : {false, true}) {
    TLiveRig rig;
    rig.R().SetReceiveBufferBytes(4096);
    rig.R().SetDelay(20);
    rig.R().SetForceCheckSum(false);
    rig.R().SetLenientFraming(lenient);
    std::size_t decoded = 0;
    std::vector<std::string> forged;
    rig.R().OnAltitudeChange = [&](TTavGPSReceiverX& r, double altitude) {
      ++decoded;
      const double minutes = (r.GetLatitudeAsDecimalDegrees() - 10) * 60;
      if (std::lround(minutes * 1e6) != std::lround(altitude))
        forged.push_back(std::to_string(minutes) + " " + std::to_string(altitude));
    };
    rig.R().Open();
    ASSERT_EQ(rig.R().IsConnected(), spCOM1);
    std::atomic<bool> done{false};
    std::thread writer([&] {
      std::string block;
      char latitude[16];
      for (int n = 1; !done; ++n) {
        std::snprintf(latitude, sizeof latitude, "1000.%06d", n % 1000000);
        block += Line("$GPGGA,123519," + std::string(latitude) + ",N,01131.000,E,1,08,0.9," +
                      std::to_string(n % 1000000) + ",M,46.9,M,,");
        if (block.size() < 8192) continue;
        if (::write(rig.Pty.Master.Get(), block.data(), block.size()) < 0) break;
        block.clear();
      }
    });
    rig.Timers->RunFor(1500ms);
    done = true;
    writer.join();
    EXPECT_GT(rig.R().DroppedBytes(), 0u) << "the flood must overflow the buffer";
    EXPECT_GT(decoded, 100u);
    EXPECT_TRUE(forged.empty()) << forged.size() << " forged, first: " << forged.front();
  }
}

// With prompt delivery a sentence arrives although the tick is an hour away.
TEST(LiveDevice, PromptDeliveryNeedsNoTick) {
  TLiveRig rig;
  rig.R().SetDelay(3600 * 1000);
  rig.R().SetPromptDelivery(true);
  int received = 0;
  rig.R().OnReceive = [&](TTavGPSReceiverX&) {
    ++received;
    rig.Timers->Stop();
  };
  rig.R().Open();
  rig.Pty.Send(Numbered(1));
  ASSERT_TRUE(rig.Timers->RunFor(20s));
  EXPECT_EQ(received, 1);
  EXPECT_EQ(rig.R().GetAltitude(), 1);
  rig.R().SetPromptDelivery(false);
  rig.Pty.Send(Numbered(2));
  EXPECT_FALSE(rig.Timers->RunFor(300ms));
  EXPECT_EQ(received, 1);
}

// WaitForData wakes on the reader's buffer rather than on a pause of its own.
TEST(LiveDevice, WaitForDataReturnsWhenTheSentenceArrives) {
  TLiveRig rig;
  rig.R().Open();
  std::thread sender([&] {
    std::this_thread::sleep_for(50ms);
    rig.Pty.Send(Numbered(3));
  });
  EXPECT_TRUE(rig.R().WaitForData(20000));
  sender.join();
  EXPECT_EQ(rig.R().GetAltitude(), 3);
}

}  // namespace
}  // namespace tavgps::test
