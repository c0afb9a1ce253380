// tavgps simulate: plays a receiver on a serial device or pseudo-terminal. A recording is sent
// epoch by epoch (the sentences of one fix time together) in real time, and every line the
// host sends back is printed.
#include <algorithm>
#include <charconv>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "receiver/TavGPSReceiverX.h"
#include "serial/SerialDevice.h"
#include "serial/Timer.h"
#include "tavgps/Console.h"
#include "tavgps/LiveCommands.h"

namespace tavgps::tool {

const char* const SimulateUsage = "simulate DEVICE [--rate HZ] [--loop] [--seconds N] [FILE]";

namespace {

struct TSimulateOptions {
  std::string Device;
  double Rate = 1.0;
  bool Loop = false;
  std::optional<double> Seconds;
  std::string File;
};

std::optional<double> ParsePositive(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !(value > 0))
    return std::nullopt;
  return value;
}

std::optional<TSimulateOptions> ParseOptions(const TCommandArgs& args, std::string& error) {
  TSimulateOptions o;
  std::vector<std::string> positional;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--rate" || a == "--seconds") {
      if (i + 1 == args.size()) {
        error = a + " needs a value";
        return std::nullopt;
      }
      const auto value = ParsePositive(args[++i]);
      if (!value) {
        error = a + " needs a number above 0, not \"" + args[i] + "\"";
        return std::nullopt;
      }
      (a == "--rate" ? o.Rate : o.Seconds.emplace()) = *value;
    } else if (a == "--loop") {
      o.Loop = true;
    } else if (a.size() > 1 && a[0] == '-' && a.rfind("--", 0) == 0) {
      error = "unknown option " + a;
      return std::nullopt;
    } else {
      positional.push_back(a);
    }
  }
  if (positional.empty() || positional.size() > 2) {
    error = "needs a DEVICE and at most one FILE";
    return std::nullopt;
  }
  o.Device = positional[0];
  o.File = positional.size() == 2 ? positional[1] : std::string();
  return o;
}

// The fix time a sentence carries, when it carries one.
std::string_view TimeOf(std::string_view sentence) {
  const std::string_view address = sentence.substr(0, 6);
  int field = 0;
  if (address == "$GPGGA" || address == "$GPRMC" || address == "$GPZDA") field = 1;
  else if (address == "$GPGLL") field = 5;
  else return {};
  std::size_t start = 0;
  for (int i = 0; i < field; ++i) {
    start = sentence.find(',', start);
    if (start == std::string_view::npos) return {};
    ++start;
  }
  const std::size_t end = sentence.find_first_of(",*", start);
  return sentence.substr(start, end == std::string_view::npos ? end : end - start);
}

// Splits a recording into epochs: a sentence with a fix time other than the epoch's begins the
// next one; sentences without a time stay with the epoch they follow.
std::vector<std::string> SplitEpochs(std::istream& in) {
  std::vector<std::string> epochs;
  std::string epochTime;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const std::string_view time = TimeOf(line);
    if (epochs.empty() || (!time.empty() && !epochTime.empty() && time != epochTime)) {
      epochs.emplace_back();
      epochTime.clear();
    }
    if (!time.empty() && epochTime.empty()) epochTime = std::string(time);
    epochs.back() += line;
    epochs.back() += "\r\n";
  }
  return epochs;
}

std::string DefaultRecording() {
  for (const char* candidate : {"data/sample_route.nmea", TAVGPS_DATA_DIR "/sample_route.nmea"}) {
    std::ifstream probe(candidate, std::ios::binary);
    if (probe) return candidate;
  }
  return "data/sample_route.nmea";
}

std::unique_ptr<ISerialDevice> OpenTarget(const std::string& device) {
  if (TTavGPSReceiverX::StringToCommPort(device) != spNone) {
    TSystemSerialPorts ports;
    return ports.Open(device);
  }
  return TSystemSerialPorts::OpenDevice(device);
}

// Prints each complete line the host sent.
class THostLines {
 public:
  explicit THostLines(std::ostream& out) : Out_(out) {}
  void Take(ISerialDevice& device) {
    const std::uint32_t waiting = device.BytesWaiting().value_or(0);
    if (waiting == 0) return;
    std::string chunk(waiting, '\0');
    chunk.resize(device.Read(reinterpret_cast<std::uint8_t*>(chunk.data()), waiting));
    Pending_ += chunk;
    for (std::size_t end; (end = Pending_.find('\n')) != std::string::npos;) {
      std::string line = Pending_.substr(0, end);
      Pending_.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      Out_ << "host> " << line << std::endl;
    }
  }

 private:
  std::ostream& Out_;
  std::string Pending_;
};

}  // namespace

int SimulateCommand(const TCommandArgs& args, TToolStreams& io) {
  std::string error;
  const std::optional<TSimulateOptions> options = ParseOptions(args, error);
  if (!options) {
    io.Err << "tavgps simulate: " << error << "; usage: tavgps " << SimulateUsage << "\n";
    return 2;
  }
  const std::string file = options->File.empty() ? DefaultRecording() : options->File;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    io.Err << "tavgps simulate: cannot read " << file << "\n";
    return 2;
  }
  const std::vector<std::string> epochs = SplitEpochs(in);
  if (epochs.empty()) {
    io.Err << "tavgps simulate: no sentences in " << file << "\n";
    return 2;
  }
  std::unique_ptr<ISerialDevice> device = OpenTarget(options->Device);
  if (!device) {
    io.Err << "tavgps simulate: cannot open " << options->Device << "\n";
    return 1;
  }
  // A receiver's usual line: 4800 baud, 8 data bits, no parity, 1 stop bit, DTR and RTS up.
  // The rest stays as the device has it: Windows refuses equal XON and XOFF characters.
  TDCB line;
  device->GetCommState(line);
  line.DCBlength = 28;
  line.BaudRate = 4800;
  line.ByteSize = 8;
  line.Parity = 0;
  line.StopBits = 0;
  line.Flags = 0x1011;
  if (!device->SetCommState(line)) {
    io.Err << "tavgps simulate: " << options->Device << " refuses 4800 8N1\n";
    return 1;
  }
  device->SetCommTimeouts({5000, 5000, 5000, 5000, 5000});

  TSystemTimers timers;
  const TInterruptStop interrupts(timers);
  THostLines host(io.Out);
  io.Out << "simulate: " << epochs.size() << " epochs of " << file << " to " << options->Device
         << " at " << options->Rate << " Hz" << std::endl;

  std::size_t next = 0;
  std::size_t sent = 0;
  auto sendEpoch = [&] {
    if (next == epochs.size()) {
      if (!options->Loop) {
        timers.Stop();
        return;
      }
      next = 0;
    }
    const std::string& epoch = epochs[next++];
    ++sent;
    device->Write(reinterpret_cast<const std::uint8_t*>(epoch.data()),
                  static_cast<std::uint32_t>(epoch.size()));
  };
  auto epochTimer = timers.CreateTimer();
  // Within the timer's range: at most one epoch a millisecond, at least one in 49 days.
  epochTimer->SetInterval(
      static_cast<std::uint32_t>(std::clamp(1000.0 / options->Rate + 0.5, 1.0, 4294967295.0)));
  epochTimer->SetHandler(sendEpoch);
  auto readTimer = timers.CreateTimer();
  readTimer->SetInterval(20);
  readTimer->SetHandler([&] { host.Take(*device); });
  sendEpoch();
  epochTimer->SetEnabled(true);
  readTimer->SetEnabled(true);
  if (options->Seconds)
    timers.RunFor(std::chrono::milliseconds(
        static_cast<long long>(std::min(*options->Seconds * 1000, 1e15))));
  else
    timers.Run();
  host.Take(*device);
  io.Out << "simulate: sent " << sent << " epochs" << std::endl;
  return 0;
}

}  // namespace tavgps::tool
