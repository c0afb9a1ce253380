// What a poll costs when nothing waits (the one status query, and the whole poll through the
// timer loop), on a pseudo-terminal; and what a poll reads at the default interval and speed.
#include <benchmark/benchmark.h>
#include <pty.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "receiver/TavGPSReceiverX.h"
#include "serial/EventLoop.h"
#include "support/ManualClock.h"

namespace {

using namespace tavgps;

struct TPty {
  int Master = -1, Slave = -1;
  std::string Path;
  TPty() {
    char name[128] = {};
    if (::openpty(&Master, &Slave, name, nullptr, nullptr) == 0) Path = name;
  }
  ~TPty() {
    if (Master >= 0) ::close(Master);
    if (Slave >= 0) ::close(Slave);
  }
};

void BM_StatusQueryNothingWaiting(benchmark::State& state) {
  TPty pty;
  auto device = TSystemSerialPorts::OpenDevice(pty.Path);
  if (!device) {
    state.SkipWithError("no pty");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(device->BytesWaiting());
}
BENCHMARK(BM_StatusQueryNothingWaiting);

using test::TLoopTimers;
using test::TManualClock;

// One whole poll of the component with nothing waiting: timer dispatch, disable, status query,
// enable.
void BM_IdlePoll(benchmark::State& state) {
  TPty pty;
  TManualClock clock;
  TEventLoop loop(clock);
  TReceiverServices services;
  auto ports = std::make_unique<TSystemSerialPorts>();
  ports->MapPort(spCOM1, pty.Path);
  services.Serial = std::move(ports);
  services.Timers = std::make_unique<TLoopTimers>(loop);
  TTavGPSReceiverX r(std::move(services));
  r.SetPort(spCOM1);
  r.Open();
  if (r.IsConnected() != spCOM1) {
    state.SkipWithError("cannot open the pty");
    return;
  }
  for (auto _ : state) loop.RunFor(std::chrono::milliseconds(1000));
}
BENCHMARK(BM_IdlePoll);

// Bytes a poll finds at the default Delay (1000 ms) and 4800 baud: the line's ceiling
// (8N1 = 10 bits a byte) and what the bundled 1 Hz receiver sends per epoch.
void BM_BytesPerPoll(benchmark::State& state) {
  std::ifstream in(TAVGPS_SOURCE_DIR "/data/sample_route.nmea", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string all = text.str();
  std::size_t epochs = 0;
  for (std::size_t at = all.find("$GPGGA"); at != std::string::npos;
       at = all.find("$GPGGA", at + 1))
    ++epochs;
  for (auto _ : state) benchmark::DoNotOptimize(epochs);
  state.counters["line_ceiling_bytes"] = 4800.0 / 10 * 1.0;
  state.counters["route_bytes_per_epoch"] = epochs ? double(all.size()) / double(epochs) : 0;
  state.counters["epochs"] = double(epochs);
}
BENCHMARK(BM_BytesPerPoll)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
