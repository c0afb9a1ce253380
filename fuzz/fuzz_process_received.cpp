// Feeds arbitrary bytes to ProcessReceived in arbitrary chunkings, with a handler on every
// event that also runs the queries. The first bytes choose the settings (the talkers "GP" or
// "*" and strict or lenient framing among them) and the chunking.
// Whatever the chunking, the component must raise the same events and end in the same state
// (its input statistics included) as when the bytes arrive in one piece, and it must never keep
// more than 4096 bytes. Its framing must also cut the same sentences as the rule written
// plainly below, and its line counts be those of the stream counted plainly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nmea/SentenceFramer.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

// Clock, date, time zone and separator are constants, so both receivers of one run see the same
// surroundings and their logs can be compared as text.
class TFuzzEnvironment : public IEnvironment {
 public:
  TTimeZoneInfo TimeZone() const override { return {TTimeZoneInfo::tzDaylight, -60, 0, -60}; }
  char DecimalSeparator() const override { return ','; }
  std::string LocalDateText() const override { return "06.05.2024"; }
  std::string LocalTimeText() const override { return "12:34:56"; }
  // The log cannot be written here, which runs the error path without touching the disk.
  std::string ExecutableDirectory() const override { return "/tavgps-fuzz-no-such-dir/"; }
};

// %a writes the exact value in hexadecimal, 0.5 as 0x1p-1, so doubles that differ in the last bit
// give different text.
void Add(std::string& log, const char* name, double value) {
  char text[64];
  std::snprintf(text, sizeof text, " %s=%a", name, value);
  log += text;
}

void AddInt(std::string& log, const char* name, long long value) {
  log += ' ';
  log += name;
  log += '=';
  log += std::to_string(value);
}

// Runs inside the position handlers as well as at the end, so the answers the component gives
// halfway through its input are compared too.
void AddQueries(std::string& log, TTavGPSReceiverX& rx) {
  Add(log, "utc", rx.GetUTCDateTime());
  Add(log, "local", rx.GetLocalDateTime());
  Add(log, "lat", rx.GetLatitudeAsDecimalDegrees());
  Add(log, "lon", rx.GetLongitudeAsDecimalDegrees());
  log += ' ' + rx.GetLatitudeAsStr() + ' ' + rx.GetLongitudeAsStr();
  Add(log, "var", rx.GetMagnetic_Variation());
}

// The handlers keep a reference to log, so log must outlive every call that can raise an event.
// Each record starts with a newline and a tag, which puts the order and number of events into the
// text.
void RecordEverything(TTavGPSReceiverX& rx, std::string& log) {
  rx.OnLatitudeChange = [&log](TTavGPSReceiverX& r, std::int32_t d, std::int32_t m, double s,
                               TCardinalPoint p) {
    log += "\nLat";
    AddInt(log, "d", d);
    AddInt(log, "m", m);
    Add(log, "s", s);
    AddInt(log, "p", p);
    AddQueries(log, r);
  };
  rx.OnLongitudeChange = [&log](TTavGPSReceiverX& r, std::int32_t d, std::int32_t m, double s,
                                TCardinalPoint p) {
    log += "\nLon";
    AddInt(log, "d", d);
    AddInt(log, "m", m);
    Add(log, "s", s);
    AddInt(log, "p", p);
    AddQueries(log, r);
  };
  // += returns log itself, so the tag is in place before Add appends the value.
  rx.OnAltitudeChange = [&log](TTavGPSReceiverX&, double v) { Add(log += "\nAlt", "v", v); };
  rx.OnSpeedChange = [&log](TTavGPSReceiverX&, double v) { Add(log += "\nSpeed", "v", v); };
  rx.OnHeadingChange = [&log](TTavGPSReceiverX&, double v) { Add(log += "\nHeading", "v", v); };
  rx.OnPosition2DChange = [&log](TTavGPSReceiverX& r, double a, double b) {
    log += "\n2D";
    Add(log, "a", a);
    Add(log, "b", b);
    // A default TDMSPoint gives both queries the same target in both runs.
    Add(log, "dist", r.DistanceTo_KM(TDMSPoint{}));
    Add(log, "bearing", r.BearingTo(TDMSPoint{}));
  };
  rx.OnPosition3DChange = [&log](TTavGPSReceiverX&, double a, double b, double c) {
    log += "\n3D";
    Add(log, "a", a);
    Add(log, "b", b);
    Add(log, "c", c);
  };
  rx.OnSatelliteReceive = [&log](TTavGPSReceiverX&, const TSatellite& s) {
    log += "\nSat";
    AddInt(log, "prn", s.PseudoRandomCode);
    AddInt(log, "el", s.Elevation);
    AddInt(log, "az", s.Azimuth);
    AddInt(log, "snr", s.SignalToNoiseRatio);
    log += ' ';
    log += s.TalkerId();
    AddInt(log, "used", s.Used);
  };
  rx.OnSatellitesReceive = [&log](TTavGPSReceiverX& r) {
    AddInt(log += "\nSats", "n", static_cast<long long>(r.Position().Satellites.size()));
  };
  rx.OnArrival = [&log](TTavGPSReceiverX&, std::string waypoint, double radius) {
    log += "\nArrival " + waypoint;
    Add(log, "r", radius);
  };
}

std::string FinalState(TTavGPSReceiverX& rx) {
  std::string state = "\nend " + rx.PendingData();
  AddQueries(state, rx);
  const TGPSPosition& p = rx.Position();
  Add(state, "alt", p.Altitude);
  Add(state, "kmh", p.SpeedKmh);
  AddInt(state, "fix", p.Fix);
  AddInt(state, "sats", static_cast<long long>(p.Satellites.size()));
  for (const TSatellite* s : p.Satellites) {
    state += ' ';
    state += s->TalkerId();
    AddInt(state, "prn", s->PseudoRandomCode);
    AddInt(state, "used", s->Used);
  }
  Add(state, "vdop", p.VDOP);
  Add(state, "range", rx.Navigation().DestinationRange);
  state += rx.Navigation().DestinationWaypoint;
  Add(state, "bitrate", rx.Status().BeaconBitRate);
  Add(state, "rms", rx.GetPseudorangeRms());
  Add(state, "altErr", rx.GetAltitudeError());
  Add(state, "true", rx.GetTrueHeading());
  state += ' ' + rx.GetTrueHeadingSource() + rx.GetTrueHeadingMode() + ' ' + rx.GetPositionModes();
  AddInt(state, "texts", rx.GetReceiverTextCount());
  state += ' ' + rx.GetReceiverText();
  AddInt(state, "failed", rx.GetFaultSatellite());
  Add(state, "bias", rx.GetFaultBias());
  const TInputStatistics counts = rx.InputStatistics();
  AddInt(state, "accepted", static_cast<long long>(counts.Accepted));
  AddInt(state, "byTalker", static_cast<long long>(counts.RejectedByTalker));
  AddInt(state, "badSum", static_cast<long long>(counts.BadChecksum));
  AddInt(state, "byType", static_cast<long long>(counts.FilteredByType));
  AddInt(state, "noDollar", static_cast<long long>(counts.LinesWithoutDollar));
  AddInt(state, "noCrLf", static_cast<long long>(counts.LinesWithoutCrLf));
  AddInt(state, "bytes", static_cast<long long>(counts.Bytes));
  return state;
}

// The stream's lines split at "\n", counted a byte at a time: those without "$", and those not
// ended by "\r\n", the open one counted as ended.
void CountLinesPlainly(std::string_view stream, std::uint64_t& withoutDollar,
                       std::uint64_t& withoutCrLf) {
  bool dollar = false, cr = false, open = false;
  for (const char c : stream) {
    if (c == '\n') {
      withoutDollar += !dollar;
      withoutCrLf += !cr;
      dollar = cr = open = false;
    } else {
      open = true;
      cr = c == '\r';
      dollar = dollar || c == '$';
    }
  }
  if (open) {
    withoutDollar += !dollar;
    ++withoutCrLf;
  }
}

std::unique_ptr<TTavGPSReceiverX> MakeReceiver(bool forceCheckSum, bool log,
                                                std::uint32_t commands, bool anyTalker,
                                                bool lenient) {
  auto rx = std::make_unique<TTavGPSReceiverX>(
      TReceiverServices{std::make_unique<TFuzzEnvironment>(), nullptr, nullptr});
  rx->SetForceCheckSum(forceCheckSum);
  rx->SetNMEALog(log);
  rx->SetCommands(TNMEACommands(commands));
  if (anyTalker) rx->SetTalkers("*");
  rx->SetLenientFraming(lenient);
  return rx;
}

// Framing as plainly as it can be said: a sentence runs from the first "$" to the first
// "\r\n" after it; one longer than MaxSentenceLength, or an unfinished one longer than
// MaxPendingData, is dropped and framing resumes after its "$". Rescans freely. Leniently: to
// the first "\n" instead, the line (its "\r"s included) at most MaxSentenceLength bytes, the
// sentence without the "\r"s before the "\n" and with one "$" of a "$$" start.
class TPlainFramer {
 public:
  explicit TPlainFramer(bool lenient) : lenient_(lenient) {}
  std::vector<std::string> Frame(std::string_view chunk) {
    return lenient_ ? FrameLeniently(chunk) : FrameStrictly(chunk);
  }
  std::vector<std::string> FrameLeniently(std::string_view chunk) {
    const std::string buffer = pending_ + std::string(chunk);
    pending_.clear();
    std::vector<std::string> sentences;
    for (std::size_t pos = 0;;) {
      const auto dollar = buffer.find('$', pos);
      if (dollar == std::string::npos) break;
      const auto lineEnd = buffer.find('\n', dollar + 1);
      if (lineEnd != std::string::npos && lineEnd - dollar <= MaxSentenceLength) {
        std::string line = buffer.substr(dollar, lineEnd - dollar);
        while (line.size() > 1 && line.back() == '\r') line.pop_back();
        while (line.size() > 1 && line[1] == '$') line.erase(0, 1);
        sentences.push_back(line);
        pos = lineEnd + 1;
      } else if (lineEnd == std::string::npos && buffer.size() - dollar <= MaxSentenceLength) {
        pending_ = buffer.substr(dollar);
        break;
      } else {
        pos = dollar + 1;
      }
    }
    return sentences;
  }
  std::vector<std::string> FrameStrictly(std::string_view chunk) {
    const std::string buffer = pending_ + std::string(chunk);
    pending_.clear();
    std::vector<std::string> sentences;
    for (std::size_t pos = 0;;) {
      const auto dollar = buffer.find('$', pos);
      if (dollar == std::string::npos) break;
      const auto lineEnd = buffer.find("\r\n", dollar + 1);
      if (lineEnd != std::string::npos && lineEnd - dollar <= MaxSentenceLength) {
        sentences.push_back(buffer.substr(dollar, lineEnd - dollar));
        pos = lineEnd + 2;
      } else if (lineEnd == std::string::npos && buffer.size() - dollar <= MaxPendingData) {
        pending_ = buffer.substr(dollar);
        break;
      } else {
        pos = dollar + 1;
      }
    }
    return sentences;
  }
  const std::string& Pending() const { return pending_; }

 private:
  bool lenient_;
  // Either empty or starting with "$", and at most MaxPendingData long.
  std::string pending_;
};

}  // namespace
}  // namespace tavgps

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps;
  if (size < 4) return 0;
  const bool forceCheckSum = (data[0] & 1) != 0;
  const bool log = (data[0] & 2) != 0;
  const bool anyTalker = (data[0] & 4) != 0;
  // Lenient framing with the fifth flag bit.
  const bool lenient = (data[0] & 16) != 0;
  // GPGBS, the seventeenth type, with the fourth flag bit.
  const auto commands = static_cast<std::uint32_t>(data[1] | (data[2] << 8) |
                                                   ((data[0] & 8) != 0 ? 1u << 16 : 0u));
  std::uint32_t seed = data[3] | 1u;
  const std::string_view stream(reinterpret_cast<const char*>(data + 4), size - 4);

  std::string whole;
  auto reference = MakeReceiver(forceCheckSum, log, commands, anyTalker, lenient);
  RecordEverything(*reference, whole);
  reference->ProcessReceived(stream);
  whole += FinalState(*reference);

  std::string chunked;
  auto rx = MakeReceiver(forceCheckSum, log, commands, anyTalker, lenient);
  RecordEverything(*rx, chunked);
  std::string framerPending;
  std::string framerJoined;
  TPlainFramer plain(lenient);
  for (std::size_t pos = 0; pos < stream.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t limits[] = {1, 3, 17, 64, 700, 5000};
    const std::size_t chunk = 1 + (seed >> 8) % limits[(seed >> 24) % 6];
    const std::size_t take = chunk < stream.size() - pos ? chunk : stream.size() - pos;
    const std::string_view piece = stream.substr(pos, take);
    rx->ProcessReceived(piece);
    pos += take;
    if (rx->PendingData().size() > 4096) std::abort();
    std::vector<std::string> framed;
    FrameSentences(lenient, framerPending, framerJoined, piece,
                   [&framed](std::string_view sentence) { framed.emplace_back(sentence); });
    if (framed != plain.Frame(piece) || framerPending != plain.Pending()) {
      std::fprintf(stderr, "framing differs from the plain rule at byte %zu\n", pos);
      std::abort();
    }
  }
  std::uint64_t withoutDollar = 0, withoutCrLf = 0;
  CountLinesPlainly(stream, withoutDollar, withoutCrLf);
  const TInputStatistics counts = rx->InputStatistics();
  if (counts.LinesWithoutDollar != withoutDollar || counts.LinesWithoutCrLf != withoutCrLf ||
      counts.Bytes != stream.size()) {
    std::fprintf(stderr, "line counts %llu/%llu, counted plainly %llu/%llu\n",
                 static_cast<unsigned long long>(counts.LinesWithoutDollar),
                 static_cast<unsigned long long>(counts.LinesWithoutCrLf),
                 static_cast<unsigned long long>(withoutDollar),
                 static_cast<unsigned long long>(withoutCrLf));
    std::abort();
  }
  chunked += FinalState(*rx);
  if (chunked != whole) {
    std::fprintf(stderr, "chunked:%s\n\nwhole:%s\n", chunked.c_str(), whole.c_str());
    std::abort();
  }
  return 0;
}
