// PromptDelivery through the registered control's own timer, over the pseudo-terminal pair of
// tests/serial/run_wine_pty.sh: the test writes a sentence every 100 ms on the receiver's end
// and stamps each write and each OnReceive with the same clock. At Delay 1000, with prompt
// delivery on, each sentence reaches the host within milliseconds; with it off, OnReceive comes
// once per Delay. The bounds check the behaviour, not the speed: 20 ms against a 1000 ms tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "activex/support/AutomationHarness.h"
#include "activex/support/EventsRecorder.h"
#include "activex/support/HResultAssertions.h"
#include "activex/support/SerialLineEnd.h"
#include "support/SentenceLines.h"

namespace {

double NowMs() {
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct TDelivery {
  size_t Receives = 0;
  // From a write to the first OnReceive after it.
  double MedianLatencyMs = 0, P90LatencyMs = 0, MaxLatencyMs = 0;
};

// Writes `writes` sentences 100 ms apart and pumps messages meanwhile.
TDelivery Measure(ITavGPSReceiverAX2& control, IConnectionPoint& point, TLineEnd& line,
                  int writes) {
  TEventsRecorder sink;
  std::vector<double> writtenAt, latencies;
  size_t answered = 0;  // writes an OnReceive has followed
  sink.OnInvoke = [&](DISPID id) {
    if (EventName(id) != "OnReceive") return;
    const double now = NowMs();
    for (; answered < writtenAt.size(); ++answered) latencies.push_back(now - writtenAt[answered]);
  };
  DWORD cookie = 0;
  EXPECT_HR(S_OK, point.Advise(&sink, &cookie));
  EXPECT_HR(S_OK, control.Open());
  for (int n = 1; n <= writes; ++n) {
    writtenAt.push_back(NowMs());
    EXPECT_TRUE(line.Write(tavgps::test::Numbered(n)));
    PumpUntil([] { return false; }, 100);
  }
  EXPECT_HR(S_OK, control.Close());
  EXPECT_HR(S_OK, point.Unadvise(cookie));
  TDelivery d;
  d.Receives = sink.Count("OnReceive");
  if (!latencies.empty()) {
    std::sort(latencies.begin(), latencies.end());
    d.MedianLatencyMs = latencies[latencies.size() / 2];
    d.P90LatencyMs = latencies[latencies.size() * 9 / 10];
    d.MaxLatencyMs = latencies.back();
  }
  return d;
}

TEST(PromptDelivery, OnReceiveFollowsEachSentenceOnlyWhenOn) {
  const char* ports = std::getenv("TAVGPS_TEST_PORTS");
  if (!ports) GTEST_SKIP() << "needs the pty harness (tests/serial/run_wine_pty.sh)";
  const std::string pair = ports;
  TComApartment apartment;
  TAxModule module;
  TLineEnd line(pair.substr(pair.find(',') + 1));
  ASSERT_TRUE(line.Ok()) << pair;
  // As a host makes it: registered, and created by its class id.
  ASSERT_HR(S_OK, module.RegisterServer());
  struct TUnregister {
    const TAxModule& Module;
    ~TUnregister() { Module.UnregisterServer(); }
  } unregister{module};
  TComPtr<ITavGPSReceiverAX2> control;
  ASSERT_HR(S_OK, CoCreateInstance(CLSID_TavGPSReceiverAX, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_ITavGPSReceiverAX2, control.ReceiveVoid()));
  ASSERT_HR(S_OK, control->put_Delay(1000));
  ASSERT_HR(S_OK, control->put_Port(static_cast<TxCommPort>(std::stoi(pair.substr(3)))));
  TComPtr<IConnectionPointContainer> container;
  ASSERT_HR(S_OK, control->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid()));
  TComPtr<IConnectionPoint> point;
  ASSERT_HR(S_OK, container->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point.Receive()));

  // 2.5 s each way in the test; scripts/measure-delivery.sh asks for more.
  const char* asked = std::getenv("TAVGPS_DELIVERY_WRITES");
  const int Writes = asked ? std::max(10, std::atoi(asked)) : 25;
  ASSERT_HR(S_OK, control->put_PromptDelivery(VARIANT_TRUE));
  const TDelivery on = Measure(*control.Get(), *point.Get(), line, Writes);
  ASSERT_HR(S_OK, control->put_PromptDelivery(VARIANT_FALSE));
  const TDelivery off = Measure(*control.Get(), *point.Get(), line, Writes);
  for (const auto& [name, d] : {std::pair{"on ", on}, std::pair{"off", off}})
    std::printf("prompt delivery %s: %zu OnReceive for %d sentences 100 ms apart at Delay 1000; "
                "latency median %.1f ms, p90 %.1f, max %.1f\n",
                name, d.Receives, Writes, d.MedianLatencyMs, d.P90LatencyMs, d.MaxLatencyMs);
  EXPECT_GE(on.Receives, static_cast<size_t>(Writes * 8 / 10));
  EXPECT_LT(on.MedianLatencyMs, 20.0);
  // One tick a second: 2.5 s gives two or three polls.
  const size_t seconds = static_cast<size_t>(Writes) / 10;
  EXPECT_LE(off.Receives, seconds + 1);
  EXPECT_GE(off.Receives, seconds);
  EXPECT_GT(off.MedianLatencyMs, 200.0);
}

}  // namespace
