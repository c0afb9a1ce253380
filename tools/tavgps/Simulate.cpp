// tavgps simulate: plays a receiver on a serial device or pseudo-terminal. A recording is sent
// epoch by epoch (the sentences of one moment together), paced by its own times, and every line
// the host sends back is printed.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"
#include "serial/NetworkDevice.h"
#include "serial/NetworkSource.h"
#include "serial/SerialDevice.h"
#include "serial/Socket.h"
#include "serial/Timer.h"
#include "tavgps/ByteEscape.h"
#include "tavgps/Command.h"
#include "tavgps/Console.h"
#include "tavgps/DeviceCheck.h"
#include "tavgps/Files.h"
#include "tavgps/LineOptions.h"
#include "tavgps/LineSplitter.h"
#include "tavgps/NumberChecks.h"
#include "tavgps/PortTarget.h"
#include "tavgps/Recording.h"
#include "tavgps/SampleRoute.h"
#include "tavgps/WriteLimit.h"

namespace tavgps::tool {
namespace {

struct TSimulateOptions {
  std::string Port;
  std::string Serve;  // tcp://[HOST]:PORT: a TCP server for one host
  std::string To;     // udp://HOST:PORT: datagrams to a host
  std::string File;
  double Speed = 1;
  double Rate = 0;  // 0: paced by the recording's times
  bool Loop = false;
  double Seconds = 0;
  TLineOptions Line;
};

constexpr const char* kBundledName = "the bundled sample route";

// Adding 0.5 rounds to the nearest millisecond: 0.2 s gives 200.5 and so 200, while 0 s gives 0.5,
// which is raised to 1.
std::uint32_t Milliseconds(double seconds) {
  // Within the timer's range: at least a millisecond (0 would never fire), at most 49 days.
  return static_cast<std::uint32_t>(std::clamp(seconds * 1000 + 0.5, 1.0, 4294967295.0));
}

// The device the epochs go to: the serial PORT, the one client of --serve, or --to's socket.
// Empty with the message written when there is none.
std::unique_ptr<ISerialDevice> OpenSimulatorDevice(const TSimulateOptions& o,
                                                   const TPortTarget& target,
                                                   std::string& where, TToolStreams& io) {
  if (o.Serve.empty() && o.To.empty()) {
    where = target.Device;
    std::unique_ptr<ISerialDevice> device =
        PortsFor(target)->Open(TTavGPSReceiverX::CommPortToString(target.Port));
    if (!device)
      io.Err << "tavgps simulate: Cannot open " << target.Device << ": "
             << DeviceProblem(target.Device) << "\n";
    return device;
  }
  std::string error;
  const bool serving = !o.Serve.empty();
  const std::optional<TNetworkSource> source =
      ParseNetworkSource(serving ? o.Serve : o.To, &error, serving);
  const TSourceKind wanted = serving ? TSourceKind::Tcp : TSourceKind::Udp;
  if (!source || source->Kind != wanted) {
    io.Err << "tavgps simulate: " << (serving ? "--serve takes tcp://[HOST]:PORT" :
                                                "--to takes udp://HOST:PORT")
           << (source ? "" : ": " + error) << "\n";
    return nullptr;
  }
  where = source->Text();
  std::unique_ptr<ISocket> socket;
  if (serving) {
    const std::unique_ptr<ISocketListener> listener = ListenTcp(source->Host, source->Port, error);
    if (!listener) {
      io.Err << "tavgps simulate: cannot listen on " << where << ": " << error << "\n";
      return nullptr;
    }
    io.Out << "simulate: waiting for a host on " << where << std::endl;
    // Until a host comes, --seconds passes or Ctrl-C.
    const auto start = std::chrono::steady_clock::now();
    const auto waited = [&] {
      return o.Seconds > 0 &&
             std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >=
                 o.Seconds;
    };
    TSystemTimers waiting;
    const TInterruptStop interrupts(waiting);
    while (!socket && !interrupts.Requested() && !waited())
      socket = listener->Accept(std::chrono::milliseconds(100), error);
    if (!socket) {
      io.Err << "tavgps simulate: no host connected to " << where
             << (error.empty() ? "" : ": " + error) << "\n";
      return nullptr;
    }
  } else {
    socket = AimUdp(source->Host, source->Port, error);
    if (!socket) {
      io.Err << "tavgps simulate: cannot send to " << where << ": " << error << "\n";
      return nullptr;
    }
  }
  std::unique_ptr<ISerialDevice> device = MakeSocketDevice(*source, std::move(socket));
  device->StartReader(64 * 1024);  // what the host sends back
  return device;
}

int Simulate(TSimulateOptions o, TToolStreams& io) {
  // With --serve or --to the one word given is the recording.
  if ((!o.Serve.empty() || !o.To.empty()) && o.File.empty()) std::swap(o.Port, o.File);
  if ((!o.Port.empty()) + (!o.Serve.empty()) + (!o.To.empty()) != 1) {
    io.Err << "tavgps simulate: give one of PORT, --serve tcp://[HOST]:PORT or --to "
              "udp://HOST:PORT\nRun 'tavgps simulate --help' for the options.\n";
    return kExitUsage;
  }
  const TPortTarget target = ResolvePort(o.Port);
  if (!target.Source.empty()) {
    io.Err << "tavgps simulate: PORT is a serial port; a network source is played with "
              "--serve tcp://[HOST]:PORT or --to udp://HOST:PORT\nRun 'tavgps simulate --help' "
              "for the options.\n";
    return kExitUsage;
  }
  if (const std::string problem = o.Port.empty() ? std::string() : PortProblem(o.Port);
      !problem.empty()) {
    io.Err << "tavgps simulate: PORT: " << problem << "\nRun 'tavgps simulate --help' for the "
              "options.\n";
    return kExitUsage;
  }
  // The component checks the line and applies it, as it would to its own port.
  TTavGPSReceiverX line;
  line.SetPort(target.Port);
  ApplyLineOptions(o.Line, line);

  const std::string file = o.File.empty() ? kBundledName : o.File;
  std::ifstream fileIn;
  std::istringstream bundled;
  std::istream* in = &bundled;
  if (o.File.empty()) {
    bundled.str(std::string(SampleRoute()));
  } else {
    if (const std::string error = OpenInput(file, fileIn); !error.empty()) {
      io.Err << "tavgps simulate: " << error << "\n";
      return kExitFailure;
    }
    in = &fileIn;
  }
  const std::vector<TEpoch> epochs = SplitEpochs(*in);
  if (in->bad()) {
    io.Err << "tavgps simulate: " << ReadErrorText(file) << "\n";
    return kExitFailure;
  }
  if (epochs.empty()) {
    io.Err << "tavgps simulate: no sentences in " << file << "\n";
    return kExitFailure;
  }
  const std::optional<double> rate = o.Rate > 0 ? std::optional<double>(o.Rate) : std::nullopt;
  const std::vector<double> waits = EpochWaits(epochs, o.Speed, rate);

  auto limit = std::make_shared<TWriteLimit>();
  std::string where;
  std::unique_ptr<ISerialDevice> device =
      LimitWrites(OpenSimulatorDevice(o, target, where, io), limit);
  if (!device) return kExitFailure;
  try {
    line.ConfigureLine(device.get());
  } catch (const EReceiverError&) {
    io.Err << "tavgps simulate: " << where << " refuses " << LineText(o.Line) << "\n";
    return kExitFailure;
  }
  device->SetCommTimeouts({5000, 5000, 5000, 5000, 5000});

  TSystemTimers timers;
  const TInterruptStop interrupts(timers);
  limit->SetInterruptQuery([&interrupts] { return interrupts.Requested(); });
  TLineSplitter host([&io](std::string_view text) {
    io.Out << "host> " << EscapeBytes(text) << std::endl;
  });
  std::ostringstream pace;
  if (rate) pace << "at " << *rate << " Hz";
  else pace << "paced by its times at " << o.Speed << "x";
  io.Out << "simulate: " << epochs.size() << " epochs of " << file << " to " << where;
  if (o.Serve.empty() && o.To.empty()) io.Out << " (" << LineText(o.Line) << ")";
  io.Out << ", " << pace.str() << std::endl;

  std::size_t next = 0;
  std::size_t sent = 0;
  bool cut = false;
  auto epochTimer = timers.CreateTimer();
  auto sendEpoch = [&] {
    if (next == epochs.size()) {
      if (!o.Loop) {
        timers.Stop();
        return;
      }
      next = 0;
    }
    const std::string& bytes = epochs[next].Bytes;
    device->Write(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                  static_cast<std::uint32_t>(bytes.size()));
    // A line that takes no more loses every epoch after this one: the run ends here.
    if (const std::optional<TShortWrite> shortWrite = limit->TakeShortWrite()) {
      io.Err << "tavgps simulate: " << where << " stopped taking data: epoch "
             << next + 1 << " went out in part (" << shortWrite->Written << " of "
             << shortWrite->Count << " bytes): " << WriteEndText(shortWrite->End) << std::endl;
      cut = true;
      timers.Stop();
      return;
    }
    ++sent;
    ++next;
    // The wait before the next epoch; after the last, the wait to stop or start over.
    const double wait = next < epochs.size() ? waits[next] : waits[0];
    epochTimer->SetEnabled(false);
    epochTimer->SetInterval(Milliseconds(next < epochs.size() || o.Loop ? wait : 0));
    epochTimer->SetEnabled(true);
  };
  epochTimer->SetHandler(sendEpoch);
  auto readTimer = timers.CreateTimer();
  readTimer->SetInterval(20);
  auto takeHostLines = [&] {
    const std::uint32_t waiting = device->BytesWaiting().value_or(0);
    if (waiting == 0) return;
    std::string chunk(waiting, '\0');
    chunk.resize(device->Read(reinterpret_cast<std::uint8_t*>(chunk.data()), waiting));
    host.Take(chunk);
  };
  readTimer->SetHandler(takeHostLines);
  // Every write ends by --seconds, counted from the first epoch on.
  const auto seconds = std::chrono::milliseconds(
      static_cast<long long>(std::min(o.Seconds * 1000, 1e15)));
  if (o.Seconds > 0) limit->SetDeadline(TWriteLimit::Clock::now() + seconds);
  sendEpoch();
  readTimer->SetEnabled(true);
  if (const auto deadline = limit->Deadline(); !cut && deadline)
    timers.RunFor(std::max(std::chrono::ceil<std::chrono::milliseconds>(
                               *deadline - TWriteLimit::Clock::now()),
                           std::chrono::milliseconds(0)));
  else if (!cut)
    timers.Run();
  takeHostLines();
  io.Out << "simulate: sent " << sent << " epochs" << std::endl;
  return cut ? kExitFailure : kExitOk;
}

}  // namespace

TSubcommand AddSimulateCommand(CLI::App& tool) {
  auto o = std::make_shared<TSimulateOptions>();
  CLI::App* app = tool.add_subcommand(
      "simulate", "Play a receiver on a serial device or pseudo-terminal from a recording");
  app->add_option("PORT", o->Port,
                  "COM1 ... COM254 or a device path: the receiver's end of the line (with "
                  "--serve or --to, leave it out). Example: tavgps simulate /dev/pts/4");
  app->add_option("--serve", o->Serve,
                  "Instead of PORT: serve the receiver as a TCP server for one host, which "
                  "reads it as tcp://HOST:PORT. Example: --serve tcp://:10110");
  app->add_option("--to", o->To,
                  "Instead of PORT: send each epoch as a UDP datagram to the host, which "
                  "reads it as udp://[HOST]:PORT. Example: --to udp://127.0.0.1:10110");
  app->add_option("FILE", o->File,
                  "The recording: NMEA as received, or the control's NMEA.log (its date and "
                  "time prefixes are not sent); default the sample route built into the program "
                  "(data/sample_route.nmea). "
                  "Example: tavgps simulate /dev/pts/4 NMEA.log");
  auto* speed = app->add_option("--speed", o->Speed,
                                "Play this many times faster than recorded. Example: --speed 10")
                    ->check(AboveZero())
                    ->capture_default_str();
  app->add_option("--rate", o->Rate,
                  "Ignore the recording's times and send this many epochs a second. Example: "
                  "--rate 5")
      ->check(AboveZero())
      ->excludes(speed);
  app->add_flag("--loop", o->Loop, "Start over after the last epoch. Example: --loop");
  app->add_option("--seconds", o->Seconds,
                  "Stop after this long (default: at the end, or Ctrl-C with --loop). Example: "
                  "--seconds 30")
      ->check(AboveZero());
  AddLineOptions(*app, o->Line);
  app->footer(
      "Each epoch (the sentences of one fix time) goes out at once; the waits between epochs "
      "follow the sentences' UTC times (GGA, RMC, ZDA, GLL) or, for an NMEA.log, the time each "
      "line was logged. What the host sends back is printed as \"host> LINE\", bytes outside "
      "ASCII as \\xHH. Every write ends by --seconds or Ctrl-C; an epoch that the other side does "
      "not take whole ends the run.\nExit status: 0 done, 1 the device or the recording cannot "
      "be used, or an epoch went out in part, 2 bad usage.");
  return {app, [o](TToolStreams& io) { return Simulate(*o, io); }};
}

}  // namespace tavgps::tool
