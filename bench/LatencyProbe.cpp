// From a sentence leaving the receiver's side of a port pair to its decode in the component:
// median, 90th percentile and maximum, at a Delay of 1000 ms with and without prompt delivery.
// Portable: natively on two ptys of a socat pair, under Wine on two COM ports linked to them.
//   latency_probe <component port path> <receiver port path> [count] [prompt|tick|both]
//   latency_probe <component port path> idle <seconds>     (port open, no data; CPU measured
//                                                           from outside)
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "nmea/Checksum.h"
#include "receiver/TavGPSReceiverX.h"

namespace {

using namespace tavgps;
using Clock = std::chrono::steady_clock;

// The sentence number travels in the altitude field, so the altitude handler can tell which
// sentence it has decoded: Numbered(7) puts 7 where a receiver would put metres. The
// four-character buffer holds two hex digits and the terminator.
std::string Numbered(int n) {
  const std::string body =
      "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9," + std::to_string(n) + ",M,46.9,M,,";
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(NMEAChecksum(body)));
  return body + "*" + digits + "\r\n";
}

// Timers is a borrowed pointer, taken before ownership moves into the services and on to Receiver.
// It is there so that the probe can run and stop the loop that drives the component, and must not
// be used once Receiver is gone.
struct TComponent {
  TSystemTimers* Timers = nullptr;
  std::unique_ptr<TTavGPSReceiverX> Receiver;
  explicit TComponent(const std::string& path) {
    auto timers = std::make_unique<TSystemTimers>();
    Timers = timers.get();
    auto ports = std::make_unique<TSystemSerialPorts>();
    ports->MapPort(spCOM1, path);
    TReceiverServices services;
    services.Serial = std::move(ports);
    services.Timers = std::move(timers);
    Receiver = std::make_unique<TTavGPSReceiverX>(std::move(services));
    Receiver->SetPort(spCOM1);
    Receiver->SetBaudRate(br115200);
  }
};

// Sorts its own copy and takes the nearest rank: for 300 values p = 0.9 gives 0.9 * 299 + 0.5 =
// 269.6, hence index 269. v must not be empty, since size() - 1 would wrap round; Measure checks
// that before calling.
double Percentile(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[i];
}

// Returns 0 when the last number decoded is count. A sentence lost earlier shows only in the
// printed total, not in the status.
int Measure(const std::string& componentPath, const std::string& receiverPath, int count,
            bool prompt) {
  TComponent c(componentPath);
  std::unique_ptr<ISerialDevice> other = TSystemSerialPorts::OpenDevice(receiverPath);
  if (!other) {
    std::fprintf(stderr, "cannot open %s\n", receiverPath.c_str());
    return 1;
  }
  TDCB dcb;
  other->GetCommState(dcb);
  // The speed has to match the br115200 that TComponent sets on its own side.
  dcb.BaudRate = 115200;
  dcb.ByteSize = 8;
  dcb.Parity = 0;
  dcb.StopBits = 0;
  dcb.Flags = 0x1011;
  other->SetCommState(dcb);
  other->SetCommTimeouts({5000, 5000, 5000, 5000, 5000});
  c.Receiver->SetPromptDelivery(prompt);
  // Numbers start at 1, so slot 0 stays unused. The vector gets its full size before the writer
  // starts and never reallocates under the handler.
  std::vector<Clock::time_point> sent(static_cast<std::size_t>(count) + 1);
  std::mutex sentMutex;
  std::vector<double> latency;
  int lastDecoded = 0;
  c.Receiver->OnAltitudeChange = [&](TTavGPSReceiverX&, double value) {
    // Taken before the lock, so that waiting for the writer does not count as latency.
    const Clock::time_point now = Clock::now();
    const int n = static_cast<int>(value);
    std::lock_guard<std::mutex> lock(sentMutex);
    latency.push_back(std::chrono::duration<double, std::milli>(now - sent[n]).count());
    lastDecoded = n;
    // The last number stops the timers, so a complete run need not sit out the whole time limit
    // given to RunFor.
    if (n == count) c.Timers->Stop();
  };
  c.Receiver->Open();
  if (c.Receiver->IsConnected() == spNone) {
    std::fprintf(stderr, "cannot connect to %s: %s\n", componentPath.c_str(),
                 c.Receiver->LastErrorText().c_str());
    return 1;
  }
  // 37 ms apart: the sentences fall at every phase of the 1000 ms tick.
  std::thread writer([&] {
    for (int n = 1; n <= count; ++n) {
      const std::string s = Numbered(n);
      {
        // The stamp precedes the write, so the latency includes the time on the line. The lock is
        // released before Write, which may block, so the handler is not held up by it.
        std::lock_guard<std::mutex> lock(sentMutex);
        sent[static_cast<std::size_t>(n)] = Clock::now();
      }
      other->Write(reinterpret_cast<const std::uint8_t*>(s.data()),
                   static_cast<std::uint32_t>(s.size()));
      std::this_thread::sleep_for(std::chrono::milliseconds(37));
    }
  });
  // Nominal sending time plus five seconds for the last decodes: 37 * 300 + 5000 = 16100 ms for
  // the default count.
  c.Timers->RunFor(std::chrono::milliseconds(37LL * count + 5000));
  // The writer uses this function's locals by reference, so it must end before they go out of
  // scope.
  writer.join();
  std::printf("%-6s delivery: %zu of %d decoded; latency ms: median %.1f  p90 %.1f  max %.1f\n",
              prompt ? "prompt" : "tick", latency.size(), count,
              latency.empty() ? 0.0 : Percentile(latency, 0.5),
              latency.empty() ? 0.0 : Percentile(latency, 0.9),
              latency.empty() ? 0.0 : *std::max_element(latency.begin(), latency.end()));
  return lastDecoded == count ? 0 : 1;
}

int Idle(const std::string& componentPath, int seconds) {
  TComponent c(componentPath);
  c.Receiver->Open();
  if (c.Receiver->IsConnected() == spNone) return 1;
  c.Timers->RunFor(std::chrono::seconds(seconds));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s <component port> <receiver port> [count] [prompt|tick|both]\n"
                 "       %s <component port> idle <seconds>\n",
                 argv[0], argv[0]);
    return 2;
  }
  const std::string component = argv[1];
  const std::string second = argv[2];
  // The word idle takes the place of the receiver port; without a number of seconds it runs for
  // ten.
  if (second == "idle") return Idle(component, argc > 3 ? std::atoi(argv[3]) : 10);
  const int count = argc > 3 ? std::atoi(argv[3]) : 300;
  const std::string which = argc > 4 ? argv[4] : "both";
  int status = 0;
  // Both tests are exclusions, so any word other than prompt or tick runs both modes, tick first.
  // Each run builds its own component and reopens the ports, and a failure in either sets the exit
  // status.
  if (which != "prompt") status |= Measure(component, second, count, false);
  if (which != "tick") status |= Measure(component, second, count, true);
  return status;
}
