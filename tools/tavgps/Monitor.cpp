// tavgps monitor: runs the component on a port and shows its connection events and a labelled
// fix line that is redrawn as the receiver's sentences arrive; optionally the raw sentences
// scroll above it.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

#include "nmea/OutboundSentences.h"
#include "tavgps/ByteEscape.h"
#include "tavgps/Command.h"
#include "tavgps/Console.h"
#include "tavgps/FixDisplay.h"
#include "tavgps/FixKind.h"
#include "tavgps/LineOptions.h"
#include "tavgps/ReadingOptions.h"
#include "tavgps/LineSplitter.h"
#include "tavgps/LiveReceiver.h"
#include "tavgps/NumberChecks.h"
#include "tavgps/Recording.h"
#include "tavgps/Uploads.h"
#include "tavgps/WriteLimit.h"

namespace tavgps::tool {
namespace {

using Clock = std::chrono::steady_clock;

struct TMonitorOptions {
  std::string Port;
  std::string Device;
  std::int32_t Delay = 1000;
  double Seconds = 0;
  double WarnAfter = 3;
  bool Raw = false;
  std::vector<std::string> Waypoints;
  std::vector<std::string> Routes;
  TLineOptions Line;
  TReadingOptions Reading;
};

// Zero counts as positive, so the equator prints as N and the zero meridian as E. The caller
// prints the absolute value beside the letter.
char Hemisphere(double value, char positive, char negative) {
  return value < 0 ? negative : positive;
}

std::string Seconds(double value) {
  std::ostringstream s;
  s << std::fixed << std::setprecision(1) << value << " s";
  return s.str();
}

// "10:34:08 UTC", "3D", "age 0.4 s", "lat 48.129914 N", "lon 11.549764 E", "alt 519.5 m", ...;
// without a fix none of the position's fields (they would read as 0 deg 0' and 0 m), but when
// the last fix was.
std::vector<std::string> FixFields(const TTavGPSReceiverX& r, std::optional<double> age) {
  const TGPSPosition& p = r.Position();
  std::ostringstream sats;
  sats << "sats " << r.GetSatelliteCount() << " used, " << p.Satellites.size() << " in view";
  const TFixKind kind = FixKindOf(p);
  if (kind == fkNone)
    return {FixKindText(kind), age ? "last fix " + Seconds(*age) + " ago" : "none since start",
            sats.str()};
  const double latitude = r.GetLatitudeAsDecimalDegrees();
  const double longitude = r.GetLongitudeAsDecimalDegrees();
  std::vector<std::string> fields;
  const auto add = [&fields](const std::ostringstream& s) { fields.push_back(s.str()); };
  std::ostringstream time, lat, lon, alt, speed, heading, hdop;
  time << std::setfill('0') << std::setw(2) << p.Hour << ':' << std::setw(2) << p.Minute << ':'
       << std::setw(2) << p.Second << " UTC";
  add(time);
  fields.push_back(FixKindText(kind));
  fields.push_back("age " + (age ? Seconds(*age) : std::string("-")));
  lat << std::fixed << std::setprecision(6) << "lat " << std::fabs(latitude) << ' '
      << Hemisphere(latitude, 'N', 'S');
  lon << std::fixed << std::setprecision(6) << "lon " << std::fabs(longitude) << ' '
      << Hemisphere(longitude, 'E', 'W');
  alt << std::fixed << std::setprecision(1) << "alt " << r.GetAltitude() << " m";
  speed << std::fixed << std::setprecision(1) << "speed " << r.GetSpeed_KMH() << " km/h";
  heading << std::fixed << std::setprecision(1) << "heading " << r.GetHeading() << " deg";
  hdop << std::fixed << std::setprecision(2) << "HDOP " << r.GetHDOP();
  for (const auto* s : {&lat, &lon, &alt, &speed, &heading}) add(*s);
  add(sats);
  add(hdop);
  return fields;
}

// What a fix line stands for, the fix and its epoch: off a terminal one line is written per key.
std::string FixKey(const TGPSPosition& p, std::optional<double> epoch) {
  const TFixKind kind = FixKindOf(p);
  if (kind == fkNone) return FixKindText(kind);
  return std::string(FixKindText(kind)) + ' ' + (epoch ? std::to_string(*epoch) : "-");
}

// Event adds its own newline, so the CRLF of a sentence has to go first.
std::string WithoutLineEnd(std::string sentence) {
  while (!sentence.empty() && (sentence.back() == '\n' || sentence.back() == '\r'))
    sentence.pop_back();
  return sentence;
}

// When the receiver last told a fix of a new epoch: the fix's age counts from there.
class TFixClock {
 public:
  void Saw(const TGPSPosition& p, std::optional<double> epoch) {
    if (p.Fix == 0) return;
    if (!Since_ || epoch != Stamp_) Since_ = Clock::now();
    Stamp_ = epoch;
  }
  std::optional<double> Age() const {
    if (!Since_) return std::nullopt;
    return std::chrono::duration<double>(Clock::now() - *Since_).count();
  }

 private:
  std::optional<double> Stamp_;
  std::optional<Clock::time_point> Since_;
};

int Monitor(const TMonitorOptions& o, TToolStreams& io) {
  const TPortTarget target = o.Device.empty() ? ResolvePort(o.Port)
                                              : TPortTarget{ResolvePort(o.Port).Port, o.Device, {}};
  // Redrawing suits only the process's own terminal, not another stream a caller passes in.
  TFixDisplay display(io.Out, io.Out.rdbuf() == std::cout.rdbuf() && StdoutIsTerminal(),
                      &StdoutColumns);
  Clock::time_point lastData = Clock::now();
  bool warned = false;
  TLineSplitter raw([&](std::string_view line) { display.Event("< " + EscapeBytes(line)); });
  // The receiver's epoch: the time of the last sentence that carries one (GGA, RMC, ZDA, GLL).
  // The component's own time of day comes only with some of them.
  std::optional<double> epoch;
  TLineSplitter epochs([&](std::string_view line) {
    const std::size_t dollar = line.find('$');
    if (dollar == std::string_view::npos) return;
    if (const std::optional<double> time = SentenceTime(line.substr(dollar))) epoch = time;
  });
  // Every write ends by --seconds, counted from the start, or by Ctrl-C.
  auto limit = std::make_shared<TWriteLimit>();
  if (o.Seconds > 0)
    limit->SetDeadline(Clock::now() + std::chrono::milliseconds(static_cast<long long>(
                                          std::min(o.Seconds * 1000, 1e15))));
  // What the settings refused, for the hints at the end; made once the settings are applied.
  std::optional<TRefusedTalkers> refused;
  TLiveReceiver live = MakeLiveReceiver(
      target,
      [&](std::string_view bytes, bool afterGap) {
        lastData = Clock::now();
        warned = false;
        if (afterGap) {
          raw.Reset();
          epochs.Reset();
        }
        if (refused) {
          if (afterGap) refused->Gap();
          refused->Take(bytes);
        }
        epochs.Take(bytes);
        if (o.Raw) raw.Take(bytes);
      },
      limit);
  TTavGPSReceiverX& r = *live.Receiver;
  ApplyLineOptions(o.Line, r);
  ApplyReadingOptions(o.Reading, r);
  refused.emplace(r);
  std::vector<TWaypoint> waypoints;
  for (const std::string& text : o.Waypoints) {
    std::string why;
    waypoints.push_back(*ParseWaypoint(text, why));
  }
  TFixClock fixClock;
  const TInterruptStop interrupts(*live.Timers);
  limit->SetInterruptQuery([&interrupts] { return interrupts.Requested(); });
  const std::string where = Describe(target);
  r.OnConnect = [&](TTavGPSReceiverX&, TCommPort) {
    // A network source has no line settings.
    display.Event("connected to " + where +
                  (target.Source.empty() ? " at " + LineText(o.Line) : std::string()));
  };
  // A disconnect the monitor did not ask for is a lost device: say why and end with status 1.
  bool closing = false;
  int status = kExitOk;
  r.OnDisconnect = [&](TTavGPSReceiverX& sender, TCommPort) {
    if (closing) {
      display.Event("disconnected from " + where);
      return;
    }
    const std::string why = sender.LastErrorText();
    display.Event("lost " + where + (why.empty() ? std::string() : ": " + EscapeBytes(why)));
    status = kExitFailure;
    live.Timers->Stop();
  };
  r.OnArrival = [&](TTavGPSReceiverX&, std::string waypoint, double radius) {
    std::ostringstream s;
    s << "arrived at " << EscapeBytes(waypoint) << " (arrival circle " << radius << " nm)";
    display.Event(s.str());
  };
  std::uint64_t dropped = 0;
  r.OnReceive = [&](TTavGPSReceiverX& sender) {
    if (sender.DroppedBytes() > dropped) {
      display.Event("dropped " + std::to_string(sender.DroppedBytes() - dropped) +
                    " bytes that arrived faster than they were collected");
      dropped = sender.DroppedBytes();
    }
    fixClock.Saw(sender.Position(), epoch);
    display.Fix(FixFields(sender, fixClock.Age()), FixKey(sender.Position(), epoch));
  };
  r.SetDelay(o.Delay);
  if (!OpenOnTarget(r, target, "tavgps monitor", io.Err)) return kExitFailure;
  io.Err << "tavgps monitor: reading with " << ReadingSettingsText(o.Reading) << std::endl;
  // An upload that the other side does not take whole ends the run: the rest would not arrive.
  const auto uploaded = [&](const std::string& what, const std::string& sentence) {
    const std::optional<TShortWrite> shortWrite = limit->TakeShortWrite();
    if (!shortWrite) {
      display.Event("sent " + WithoutLineEnd(sentence));
      return true;
    }
    display.End();
    io.Err << "tavgps monitor: " << where << " stopped taking data: " << what
           << " went out in part (" << shortWrite->Written << " of " << shortWrite->Count
           << " bytes): " << WriteEndText(shortWrite->End) << std::endl;
    closing = true;
    r.Close();
    return false;
  };
  for (const TWaypoint& w : waypoints) {
    r.UploadWaypoint(w.Name, w.Latitude, w.Longitude);
    if (!uploaded("the waypoint " + w.Name, WaypointSentence(w.Name, w.Latitude, w.Longitude)))
      return kExitFailure;
  }
  for (const std::string& route : o.Routes) {
    r.UploadRoute(route);
    if (!uploaded("the route " + route, RouteSentence(route))) return kExitFailure;
  }
  // Twice a second: the no-data warning, and the growing age on a terminal.
  auto housekeeping = live.Timers->CreateTimer();
  housekeeping->SetInterval(500);
  housekeeping->SetHandler([&] {
    const double quiet = std::chrono::duration<double>(Clock::now() - lastData).count();
    if (!warned && quiet >= o.WarnAfter) {
      warned = true;
      std::ostringstream s;
      s << "tavgps monitor: no data from " << where << " for " << std::fixed
        << std::setprecision(0) << quiet << " s: is the receiver on and sending";
      if (target.Source.empty()) s << " at " << LineText(o.Line);
      s << "?";
      // On a terminal the warning must not tear the fix line; elsewhere it is a diagnostic.
      if (display.Terminal()) display.Event(s.str());
      else io.Err << s.str() << std::endl;
    }
    if (display.Terminal() && fixClock.Age())
      display.Fix(FixFields(r, fixClock.Age()), FixKey(r.Position(), epoch));
  });
  housekeeping->SetEnabled(true);
  if (const auto deadline = limit->Deadline())
    live.Timers->RunFor(std::max(
        std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()),
        std::chrono::milliseconds(0)));
  else
    live.Timers->Run();
  housekeeping->SetEnabled(false);
  display.End();
  closing = true;
  r.Close();
  WriteRefusalHints(io.Err, "tavgps monitor: ", ReviewInput(r.InputStatistics(), *refused),
                    o.Reading);
  return status;
}

}  // namespace

TSubcommand AddMonitorCommand(CLI::App& tool) {
  auto o = std::make_shared<TMonitorOptions>();
  CLI::App* app = tool.add_subcommand(
      "monitor", "Run the component on a port and show the live fix, labelled and redrawn");
  app->add_option("PORT", o->Port,
                  "COM1 ... COM254 (on Linux COMn is /dev/ttyS<n-1>), a device path or a network "
                  "source: tcp://HOST:PORT, udp://[HOST]:PORT, gpsd://HOST[:PORT][/DEVICE]. "
                  "Example: tavgps monitor /dev/ttyUSB0 or tavgps monitor gpsd://localhost")
      ->required()
      ->check(PortValidator());
  app->add_option("--device", o->Device,
                  "Open this device for PORT (as a host maps a port). Example: tavgps monitor "
                  "COM7 --device /dev/pts/3");
  app->add_option("--delay", o->Delay,
                  "The component's poll interval in milliseconds. Example: --delay 100")
      ->check(WholeFrom(1, 86400000))
      ->capture_default_str();
  app->add_option("--seconds", o->Seconds,
                  "Stop after this long (default: until Ctrl-C). Example: --seconds 15")
      ->check(AboveZero());
  app->add_option("--warn-after", o->WarnAfter,
                  "Warn when no byte has come for this many seconds. Example: --warn-after 10")
      ->check(AboveZero())
      ->capture_default_str();
  app->add_flag("--raw", o->Raw,
                "Scroll every line received above the fix line (bytes outside ASCII as \\xHH). "
                "Example: tavgps monitor COM3 --raw");
  app->add_option("--upload-waypoint", o->Waypoints,
                  "Send a waypoint once connected: NAME,LAT,LON in signed decimal degrees "
                  "(latitude within 90, longitude within 180; NAME 1-16 printable characters "
                  "without , * $ ! \\ ^ ~); may be repeated. Example: --upload-waypoint "
                  "HOME,48.1173,11.5166667")
      ->check(WaypointValidator());
  app->add_option("--upload-route", o->Routes,
                  "Send a route of waypoint names once connected; may be repeated. Example: "
                  "--upload-route WPT1,WPT2")
      ->check(RouteValidator());
  AddLineOptions(*app, o->Line);
  AddReadingOptions(*app, o->Reading);
  app->footer(
      "The fix: UTC time, fix / 2D / 3D / DGPS, the fix's age, latitude and longitude with N/S "
      "and E/W, altitude (m), speed (km/h), heading (deg), satellites used and in view, HDOP; "
      "without a fix \"no fix\", how long ago the last one was, and the satellites. On a "
      "terminal it takes as many lines as the width needs and is redrawn in place; elsewhere "
      "each new fix is one line. Uploads end by --seconds (counted from the start) or Ctrl-C.\nExit "
      "status: 0 done (Ctrl-C or --seconds), 1 the port cannot be opened or an upload went out "
      "in part, 2 bad usage.");
  return {app, [o](TToolStreams& io) { return Monitor(*o, io); }};
}

}  // namespace tavgps::tool
