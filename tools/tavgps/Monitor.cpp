// tavgps monitor: runs the component on a port and prints its connection events and a fix
// line that is redrawn as the receiver's sentences arrive.
#include <algorithm>
#include <charconv>
#include <iomanip>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "nmea/OutboundSentences.h"
#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"
#include "serial/SerialDevice.h"
#include "serial/Timer.h"
#include "tavgps/Console.h"
#include "tavgps/LiveCommands.h"

namespace tavgps::tool {

const char* const MonitorUsage =
    "monitor PORT [--device PATH] [--delay MS] [--seconds N] [--upload-waypoint NAME,LAT,LON] "
    "[--upload-route TEXT]";

namespace {

struct TWaypoint {
  std::string Name;
  double Latitude = 0, Longitude = 0;
};

struct TMonitorOptions {
  TCommPort Port = spNone;
  std::string PortName;
  std::string Device;
  std::int32_t Delay = 1000;
  std::optional<double> Seconds;
  std::vector<TWaypoint> Waypoints;
  std::vector<std::string> Routes;
};

template <typename T>
std::optional<T> ParseNumber(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

// NAME,LAT,LON with signed decimal degrees; the name may itself hold commas.
std::optional<TWaypoint> ParseWaypoint(const std::string& text) {
  const std::size_t lonComma = text.rfind(',');
  if (lonComma == std::string::npos || lonComma == 0) return std::nullopt;
  const std::size_t latComma = text.rfind(',', lonComma - 1);
  if (latComma == std::string::npos) return std::nullopt;
  const auto lat = ParseNumber<double>(text.substr(latComma + 1, lonComma - latComma - 1));
  const auto lon = ParseNumber<double>(text.substr(lonComma + 1));
  if (!lat || !lon) return std::nullopt;
  return TWaypoint{text.substr(0, latComma), *lat, *lon};
}

std::optional<TMonitorOptions> ParseOptions(const TCommandArgs& args, std::string& error) {
  TMonitorOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--device" || a == "--delay" || a == "--seconds" ||
                            a == "--upload-waypoint" || a == "--upload-route";
    if (takesValue && i + 1 == args.size()) {
      error = a + " needs a value";
      return std::nullopt;
    }
    if (a == "--device") {
      o.Device = args[++i];
    } else if (a == "--delay") {
      const auto delay = ParseNumber<std::int32_t>(args[++i]);
      if (!delay) {
        error = "--delay needs a whole number of milliseconds, not \"" + args[i] + "\"";
        return std::nullopt;
      }
      o.Delay = *delay;
    } else if (a == "--seconds") {
      const auto seconds = ParseNumber<double>(args[++i]);
      if (!seconds || !(*seconds > 0)) {
        error = "--seconds needs a number above 0, not \"" + args[i] + "\"";
        return std::nullopt;
      }
      o.Seconds = *seconds;
    } else if (a == "--upload-waypoint") {
      const auto waypoint = ParseWaypoint(args[++i]);
      if (!waypoint) {
        error = "--upload-waypoint needs NAME,LAT,LON, not \"" + args[i] + "\"";
        return std::nullopt;
      }
      o.Waypoints.push_back(*waypoint);
    } else if (a == "--upload-route") {
      o.Routes.push_back(args[++i]);
    } else if (a.rfind("--", 0) == 0) {
      error = "unknown option " + a;
      return std::nullopt;
    } else if (o.PortName.empty()) {
      o.PortName = a;
    } else {
      error = "needs exactly one PORT";
      return std::nullopt;
    }
  }
  o.Port = TTavGPSReceiverX::StringToCommPort(o.PortName);
  if (o.Port == spNone) {
    error = "PORT is COM1 ... COM254, not \"" + o.PortName + "\"";
    return std::nullopt;
  }
  return o;
}

std::string FixLine(const TTavGPSReceiverX& r) {
  const TGPSPosition& p = r.Position();
  std::ostringstream s;
  s << std::setfill('0') << std::setw(2) << p.Hour << ':' << std::setw(2) << p.Minute << ':'
    << std::setw(2) << p.Second << " UTC" << std::setfill(' ') << std::fixed
    << std::setprecision(6) << "  lat " << std::setw(10) << r.GetLatitudeAsDecimalDegrees()
    << "  lon " << std::setw(11) << r.GetLongitudeAsDecimalDegrees() << std::setprecision(1)
    << "  alt " << r.GetAltitude() << " m  " << r.GetSpeed_KMH() << " km/h  heading "
    << r.GetHeading() << "  sats " << r.GetSatelliteCount() << "/" << p.Satellites.size()
    << "  fix " << r.IsFix() << "  HDOP " << r.GetHDOP();
  return s.str();
}

// Redraws the fix in place on a terminal; elsewhere writes each new fix on a line of its own.
class TFixDisplay {
 public:
  TFixDisplay(std::ostream& out, bool terminal) : Out_(out), Terminal_(terminal) {}
  void Event(const std::string& text) {
    if (Terminal_ && Drawn_) Out_ << "\r\033[K";
    Out_ << text << "\n";
    Drawn_ = false;
    if (Terminal_ && !Last_.empty()) Draw(Last_);
    Out_.flush();
  }
  void Fix(const std::string& line) {
    if (line == Last_ && (Drawn_ || !Terminal_)) return;
    Last_ = line;
    Draw(line);
    Out_.flush();
  }
  void End() {
    if (Terminal_ && Drawn_) Out_ << "\n";
    Drawn_ = false;
    Out_.flush();
  }

 private:
  void Draw(const std::string& line) {
    if (Terminal_) {
      Out_ << "\r\033[K" << line;
      Drawn_ = true;
    } else {
      Out_ << line << "\n";
    }
  }
  std::ostream& Out_;
  bool Terminal_;
  bool Drawn_ = false;
  std::string Last_;
};

std::string WithoutLineEnd(std::string sentence) {
  while (!sentence.empty() && (sentence.back() == '\n' || sentence.back() == '\r'))
    sentence.pop_back();
  return sentence;
}

}  // namespace

int MonitorCommand(const TCommandArgs& args, TToolStreams& io) {
  std::string error;
  const std::optional<TMonitorOptions> options = ParseOptions(args, error);
  if (!options) {
    io.Err << "tavgps monitor: " << error << "; usage: tavgps " << MonitorUsage << "\n";
    return 2;
  }
  auto ports = std::make_unique<TSystemSerialPorts>();
  if (!options->Device.empty()) ports->MapPort(options->Port, options->Device);
  auto ownedTimers = std::make_unique<TSystemTimers>();
  TSystemTimers& timers = *ownedTimers;
  TReceiverServices services;
  services.Serial = std::move(ports);
  services.Timers = std::move(ownedTimers);
  TTavGPSReceiverX r(std::move(services));
  const TInterruptStop interrupts(timers);

  // Redrawing suits only the process's own terminal, not another stream a caller passes in.
  TFixDisplay display(io.Out, io.Out.rdbuf() == std::cout.rdbuf() && StdoutIsTerminal());
  auto portName = [](TCommPort p) { return TTavGPSReceiverX::CommPortToString(p); };
  r.OnConnect = [&](TTavGPSReceiverX&, TCommPort p) { display.Event("OnConnect " + portName(p)); };
  r.OnDisconnect = [&](TTavGPSReceiverX&, TCommPort p) {
    display.Event("OnDisconnect " + portName(p));
  };
  r.OnArrival = [&](TTavGPSReceiverX&, std::string waypoint, double radius) {
    std::ostringstream s;
    s << "OnArrival " << waypoint << " within " << radius << " nm";
    display.Event(s.str());
  };
  r.OnReceive = [&](TTavGPSReceiverX& sender) { display.Fix(FixLine(sender)); };

  r.SetPort(options->Port);
  r.SetDelay(options->Delay);
  try {
    r.Open();
  } catch (const EReceiverError& e) {
    io.Err << "tavgps monitor: " << e.what() << "\n";
    return 1;
  }
  for (const TWaypoint& w : options->Waypoints) {
    r.UploadWaypoint(w.Name, w.Latitude, w.Longitude);
    display.Event("sent " + WithoutLineEnd(WaypointSentence(w.Name, w.Latitude, w.Longitude)));
  }
  for (const std::string& route : options->Routes) {
    r.UploadRoute(route);
    display.Event("sent " + WithoutLineEnd(RouteSentence(route)));
  }
  if (options->Seconds)
    timers.RunFor(std::chrono::milliseconds(
        static_cast<long long>(std::min(*options->Seconds * 1000, 1e15))));
  else
    timers.Run();
  display.End();
  r.Close();
  return 0;
}

}  // namespace tavgps::tool
