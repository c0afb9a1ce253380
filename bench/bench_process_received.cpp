// ProcessReceived on a long 1 Hz receiver stream, fed in chunks of a fixed size, with a
// handler on every event.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "NMEAStream.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps::bench {
namespace {

// About 10 MB: five and a half hours of receiver output.
const std::string& Stream() {
  // Built on the first call and kept for the whole run. The benchmarks ask for it before their
  // timed loop, so generating the text is not measured.
  static const std::string stream = MakeReceiverStream(20000);
  return stream;
}

// Takes what the handlers are given. Sum goes to DoNotOptimize after each pass, so the additions
// cannot be dropped as unused.
struct TSink {
  double Sum = 0;
  long Count = 0;
};

// The lambdas hold sink by reference, so it must outlive the last ProcessReceived call on rx.
void AssignEveryHandler(TTavGPSReceiverX& rx, TSink& sink) {
  rx.OnReceive = [&sink](TTavGPSReceiverX&) { ++sink.Count; };
  rx.OnLatitudeChange = [&sink](TTavGPSReceiverX&, std::int32_t d, std::int32_t m, double s,
                                TCardinalPoint) { sink.Sum += d + m + s; };
  // A copy of the latitude handler, adding to the same sink, so the source must be assigned first.
  // Speed and heading copy the altitude handler the same way.
  rx.OnLongitudeChange = rx.OnLatitudeChange;
  rx.OnAltitudeChange = [&sink](TTavGPSReceiverX&, double v) { sink.Sum += v; };
  rx.OnSpeedChange = rx.OnAltitudeChange;
  rx.OnHeadingChange = rx.OnAltitudeChange;
  rx.OnPosition2DChange = [&sink](TTavGPSReceiverX&, double a, double b) { sink.Sum += a + b; };
  rx.OnPosition3DChange = [&sink](TTavGPSReceiverX&, double a, double b, double c) {
    sink.Sum += a + b + c;
  };
  rx.OnSatelliteReceive = [&sink](TTavGPSReceiverX&, const TSatellite& s) {
    sink.Sum += s.SignalToNoiseRatio;
  };
  rx.OnSatellitesReceive = [&sink](TTavGPSReceiverX&) { ++sink.Count; };
  rx.OnArrival = [&sink](TTavGPSReceiverX&, std::string waypoint, double radius) {
    sink.Sum += radius + static_cast<double>(waypoint.size());
  };
}

void BM_ProcessReceived(benchmark::State& state) {
  const std::string& stream = Stream();
  const auto chunk = static_cast<std::size_t>(state.range(0));
  // One receiver serves all iterations, so state left by one pass is carried into the next.
  TTavGPSReceiverX rx;
  TSink sink;
  AssignEveryHandler(rx, sink);
  for (auto _ : state) {
    const std::string_view data(stream);
    // Chunk must not be zero or pos would never advance. The last piece may be short: 10000 bytes
    // at 4096 go in as 4096, 4096 and 1808. The views copy nothing.
    for (std::size_t pos = 0; pos < data.size(); pos += chunk) {
      rx.ProcessReceived(data.substr(pos, std::min(chunk, data.size() - pos)));
    }
    benchmark::DoNotOptimize(sink.Sum);
  }
  // Each iteration feeds the whole stream whatever the chunk, so the rates of different chunk
  // sizes compare directly.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stream.size()));
  state.counters["satellites"] = static_cast<double>(rx.Position().Satellites.size());
}

// From a call for every byte, where each sentence arrives in pieces, up to 1 MiB, about ten calls
// a pass.
BENCHMARK(BM_ProcessReceived)
    ->ArgName("chunk")
    ->Arg(1)
    ->Arg(64)
    ->Arg(4096)
    ->Arg(1 << 20)
    ->Unit(benchmark::kMillisecond);

// The bundled multi-GNSS recording, forty times over (about 4 MB), with every talker accepted:
// four GSV cycles and four GSAs a second keep the satellites per talker and the used set busy.
const std::string& ModernStream() {
  static const std::string stream = [] {
    std::ifstream in(TAVGPS_SOURCE_DIR "/data/modern_route.nmea", std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty string.
    const std::string once((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string all;
    for (int i = 0; i < 40; ++i) all += once;
    return all;
  }();
  return stream;
}

void BM_ProcessReceivedAnyTalker(benchmark::State& state) {
  const std::string& stream = ModernStream();
  const auto chunk = static_cast<std::size_t>(state.range(0));
  TTavGPSReceiverX rx;
  // Set before the first chunk, so that the whole stream is read under it.
  rx.SetTalkers("*");
  TSink sink;
  AssignEveryHandler(rx, sink);
  for (auto _ : state) {
    const std::string_view data(stream);
    for (std::size_t pos = 0; pos < data.size(); pos += chunk) {
      rx.ProcessReceived(data.substr(pos, std::min(chunk, data.size() - pos)));
    }
    benchmark::DoNotOptimize(sink.Sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stream.size()));
  state.counters["satellites"] = static_cast<double>(rx.GetSatellitesInViewCount());
}

BENCHMARK(BM_ProcessReceivedAnyTalker)
    ->ArgName("chunk")
    ->Arg(64)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond);

// The same 1 Hz stream read with lenient framing, as it comes (CRLF) and with every line ended
// by LF alone, as Linux captures and network feeds carry it.
const std::string& LfStream() {
  static const std::string stream = [] {
    std::string lf;
    // The result can only be shorter than the source, so one allocation is enough.
    lf.reserve(Stream().size());
    for (const char c : Stream())
      if (c != '\r') lf += c;
    return lf;
  }();
  return stream;
}

void BM_ProcessReceivedLenient(benchmark::State& state) {
  // Both sides are references to const strings, so choosing one copies nothing. The LF stream is
  // shorter for the same sentences, so compare times rather than bytes per second between the two.
  const std::string& stream = state.range(1) ? LfStream() : Stream();
  const auto chunk = static_cast<std::size_t>(state.range(0));
  TTavGPSReceiverX rx;
  rx.SetLenientFraming(true);
  TSink sink;
  AssignEveryHandler(rx, sink);
  for (auto _ : state) {
    const std::string_view data(stream);
    for (std::size_t pos = 0; pos < data.size(); pos += chunk) {
      rx.ProcessReceived(data.substr(pos, std::min(chunk, data.size() - pos)));
    }
    benchmark::DoNotOptimize(sink.Sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stream.size()));
  state.counters["satellites"] = static_cast<double>(rx.Position().Satellites.size());
}

// Pairs of chunk and lf: {64, 1} feeds the LF stream 64 bytes at a time. The rows with lf 0 use
// the same bytes as BM_ProcessReceived, so the difference is the cost of lenient framing.
BENCHMARK(BM_ProcessReceivedLenient)
    ->ArgNames({"chunk", "lf"})
    ->Args({1, 0})
    ->Args({64, 0})
    ->Args({4096, 0})
    ->Args({64, 1})
    ->Args({4096, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tavgps::bench

// Expands to main, so it stands outside the namespaces.
BENCHMARK_MAIN();
