/*
 * Writes receiver data as JSON in two ways: WriteSummary gives the whole state as one line, and
 * the handlers set by BindEventWriters give one line for each event as it is raised. Both share
 * the text functions for satellites and cardinal points, so these look the same in either output.
 * Those functions append to a TJsonPiece that their caller has opened and must end. Plain records
 * go through WriteRecord as lists of named members, while records that depend on optional
 * sentences are left out until something has filled them.
 */
#include "tavgps/FixJson.h"

#include <initializer_list>
#include <string_view>
#include <utility>

#include "receiver/DateTime.h"

namespace tavgps::tool {

namespace {

// Inline into the event handlers, where the piece's end stays in a register.
[[gnu::always_inline]] inline void CardinalPointText(TJsonPiece& out, TCardinalPoint value) {
  switch (value) {
    case cpNorth: return out.Text(R"("cpNorth")");
    case cpSouth: return out.Text(R"("cpSouth")");
    case cpEast: return out.Text(R"("cpEast")");
    case cpWest: return out.Text(R"("cpWest")");
  }
  // A value outside the four enumerators is still written, as a bare number, so the JSON stays
  // valid.
  out.Integer(static_cast<int>(value));
}

void CommPortText(TJsonPiece& out, TCommPort value) {
  if (value == spNone) return out.Text(R"("spNone")");
  // Values past the last named port have no name to build and are written as bare numbers.
  if (value > spCOM254) return out.Integer(static_cast<int>(value));
  // Three pieces make one JSON string: a value of 12 gives "spCOM12", with the closing quote added
  // last.
  out.Text(R"("spCOM)");
  out.Integer(static_cast<int>(value));
  out.Text(R"(")");
}

[[gnu::always_inline]] inline void SatelliteText(TJsonPiece& out, const TSatellite& s, bool sky) {
  out.Text(R"({"PseudoRandomCode":)");
  out.Integer(s.PseudoRandomCode);
  out.Text(R"(,"Elevation":)");
  out.Integer(s.Elevation);
  out.Text(R"(,"Azimuth":)");
  out.Integer(s.Azimuth);
  out.Text(R"(,"SignalToNoiseRatio":)");
  out.Integer(s.SignalToNoiseRatio);
  out.Text(R"(,"talker":)");
  out.String(s.TalkerId());
  if (s.Used) out.Text(R"(,"used":true)");
  else out.Text(R"(,"used":false)");
  // These keys appear only on request; without sky the object ends after "used".
  if (sky) {
    out.Text(R"(,"system":)");
    out.String(SystemName(s.System));
    out.Text(R"(,"svid":)");
    out.Integer(s.SatelliteNumber);
    out.Text(R"(,"signals":[)");
    for (std::size_t i = 0; i < s.SignalCount(); ++i) {
      const TSignal signal = s.SignalAt(i);
      // The number of signals comes from the data, so Room is called again in every pass, before
      // that pass writes, and once more for the closing bracket. Text added to a pass belongs
      // after this call.
      out.Room();
      if (i > 0) out.Text(",");
      out.Text(R"({"id":)");
      out.Integer(signal.SignalId);
      out.Text(R"(,"snr":)");
      out.Integer(signal.SignalToNoiseRatio);
      out.Text("}");
    }
    out.Room();
    out.Text("]");
  }
  out.Text("}");
}

// One member of a record, for the records written as a list of them.
struct TMember {
  enum TKind : std::uint8_t { kNumber, kInteger, kCardinalPoint, kLatin1 };
  // The type of the field picks the constructor, and with it the JSON form: a double is written as
  // a number, an int32 as an integer, a cardinal point by name and a string as Latin-1 text.
  // Changing a field's type in a record therefore changes the output.
  TMember(const char* name, double value) : Name(name), Number(value), Kind(kNumber) {}
  TMember(const char* name, std::int32_t value) : Name(name), Number(value), Kind(kInteger) {}
  TMember(const char* name, TCardinalPoint value)
      : Name(name), Number(value), Kind(kCardinalPoint) {}
  TMember(const char* name, const std::string& latin1)
      : Name(name), Text(latin1), Kind(kLatin1) {}

  const char* Name;
  double Number = 0;  // exact for the integers and the enumerations too
  // A view into the record's own string, not a copy: a member must not outlive the record it was
  // made from. WriteRecord uses its list within the call, which keeps to this.
  std::string_view Text;
  TKind Kind;
};

void WriteRecord(TJsonWriter& json, std::initializer_list<TMember> members) {
  json.BeginObject();
  // Keys come out in the order of the list, so reordering a list below reorders the output.
  for (const TMember& member : members) {
    json.Key(member.Name);
    switch (member.Kind) {
      case TMember::kNumber: json.Number(member.Number); break;
      // The way back from double loses nothing, as a double holds every 32-bit integer exactly.
      case TMember::kInteger: json.Integer(static_cast<std::int64_t>(member.Number)); break;
      case TMember::kCardinalPoint:
        WriteCardinalPoint(json, static_cast<TCardinalPoint>(member.Number));
        break;
      case TMember::kLatin1: json.Latin1String(member.Text); break;
    }
  }
  json.EndObject();
}

}  // namespace

void WriteCardinalPoint(TJsonWriter& json, TCardinalPoint value) {
  // As a value of its own the text gets a piece and EndValue here; inside an event line the
  // handlers call CardinalPointText on the piece they already have open.
  TJsonPiece out(json);
  CardinalPointText(out, value);
  out.EndValue();
}

void WriteCommPort(TJsonWriter& json, TCommPort value) {
  TJsonPiece out(json);
  CommPortText(out, value);
  out.EndValue();
}

void WriteSatellite(TJsonWriter& json, const TSatellite& satellite, bool sky) {
  TJsonPiece out(json);
  SatelliteText(out, satellite, sky);
  out.EndValue();
}

void WritePosition(TJsonWriter& json, const TGPSPosition& p) {
  // The position's satellites are not in this list; WriteSummary writes them as an array beside
  // it.
  WriteRecord(json, {{"LatitudeDegree", p.LatitudeDegree},
                     {"LatitudeMinute", p.LatitudeMinute},
                     {"LatitudeSecond", p.LatitudeSecond},
                     {"LatitudeDirection", p.LatitudeDirection},
                     {"LongitudeDegree", p.LongitudeDegree},
                     {"LongitudeMinute", p.LongitudeMinute},
                     {"LongitudeSecond", p.LongitudeSecond},
                     {"LongitudeDirection", p.LongitudeDirection},
                     {"Altitude", p.Altitude},
                     {"Heading", p.Heading},
                     {"SpeedKnots", p.SpeedKnots},
                     {"SpeedKmh", p.SpeedKmh},
                     {"MagneticVariation", p.MagneticVariation},
                     {"MagneticVariationDirection", p.MagneticVariationDirection},
                     {"MagneticHeading", p.MagneticHeading},
                     {"Day", p.Day},
                     {"Month", p.Month},
                     {"Year", p.Year},
                     {"Hour", p.Hour},
                     {"Minute", p.Minute},
                     {"Second", p.Second},
                     {"Millisecond", p.Millisecond},
                     {"SatelliteCount", p.SatelliteCount},
                     {"PDOP", p.PDOP},
                     {"HDOP", p.HDOP},
                     {"VDOP", p.VDOP},
                     {"GeoHeight", p.GeoHeight},
                     {"Fix", p.Fix},
                     {"Mode1", p.Mode1},
                     {"Mode2", p.Mode2}});
}

void WriteStatus(TJsonWriter& json, const TReceiverStatus& s) {
  WriteRecord(json, {{"BeaconSignalStrength", s.BeaconSignalStrength},
                     {"BeaconSignalToNoise", s.BeaconSignalToNoise},
                     {"BeaconFrequency", s.BeaconFrequency},
                     {"BeaconBitRate", s.BeaconBitRate}});
}

void WriteNavigation(TJsonWriter& json, const TNavigationInfo& n) {
  WriteRecord(json, {{"OriginWaypoint", n.OriginWaypoint},
                     {"DestinationWaypoint", n.DestinationWaypoint},
                     {"DestinationRange", n.DestinationRange},
                     {"DestinationBearing", n.DestinationBearing},
                     {"DestinationBearingMagnetic", n.DestinationBearingMagnetic},
                     {"ClosingVelocity", n.ClosingVelocity},
                     {"CrossTrackError", n.CrossTrackError},
                     {"SteerDirection", n.SteerDirection}});
}

void WriteAccuracy(TJsonWriter& json, const TAccuracyInfo& a) {
  // Written as it stands, with -1.0 in fields not yet given; leaving out an untouched record is up
  // to the caller, which asks Received first.
  WriteRecord(json, {{"PseudorangeRms", a.PseudorangeRms},
                     {"ErrorEllipseMajor", a.ErrorEllipseMajor},
                     {"ErrorEllipseMinor", a.ErrorEllipseMinor},
                     {"ErrorEllipseOrientation", a.ErrorEllipseOrientation},
                     {"LatitudeError", a.LatitudeError},
                     {"LongitudeError", a.LongitudeError},
                     {"AltitudeError", a.AltitudeError}});
}

void WriteFaultDetection(TJsonWriter& json, const TFaultDetection& f) {
  WriteRecord(json, {{"LatitudeError", f.LatitudeError},
                     {"LongitudeError", f.LongitudeError},
                     {"AltitudeError", f.AltitudeError},
                     {"Satellite", f.Satellite},
                     {"Probability", f.Probability},
                     {"Bias", f.Bias},
                     {"BiasDeviation", f.BiasDeviation}});
}

namespace {

// Whether a sentence has written the record: its keys are left out before, so that the output
// of a receiver that sends none of these sentences stays as it was.
bool Received(const TAccuracyInfo& a) {
  for (const double v : {a.PseudorangeRms, a.ErrorEllipseMajor, a.ErrorEllipseMinor,
                         a.ErrorEllipseOrientation, a.LatitudeError, a.LongitudeError,
                         a.AltitudeError}) {
    // One field that differs from -1.0 is enough: a record with only LatitudeError at 3.2 counts
    // as received, one with all seven at -1.0 does not.
    if (v != -1.0) return true;
  }
  return false;
}
bool Received(const TFaultDetection& f) {
  // A freshly made record supplies the values that mean nothing has come, so its defaults can
  // change without a change here. A new field, though, must be added to the comparison, or a
  // sentence that sets only that field goes unnoticed.
  const TFaultDetection none;
  return f.LatitudeError != none.LatitudeError || f.LongitudeError != none.LongitudeError ||
         f.AltitudeError != none.AltitudeError || f.Satellite != none.Satellite ||
         f.Probability != none.Probability || f.Bias != none.Bias ||
         f.BiasDeviation != none.BiasDeviation;
}

// The records of GST, HDT/THS, TXT, GBS and GNS, each only once a sentence has given it.
void WriteReceivedRecords(TJsonWriter& json, const TTavGPSReceiverX& receiver) {
  // The comma operator puts the key and its value under the one condition. Split into two
  // statements without braces, the value would be written even when its key is not.
  if (Received(receiver.Accuracy())) json.Key("accuracy"), WriteAccuracy(json, receiver.Accuracy());
  if (receiver.TrueHeading().Source != THeadingSource::None) {
    json.Key("trueHeading");
    json.BeginObject();
    json.Key("Heading"), json.Number(receiver.GetTrueHeading());
    json.Key("Source"), json.String(receiver.GetTrueHeadingSource());
    json.Key("Mode"), json.String(receiver.GetTrueHeadingMode());
    json.EndObject();
  }
  if (receiver.GetReceiverTextCount() > 0) {
    json.Key("receiverText");
    json.BeginObject();
    json.Key("Text"), json.Latin1String(receiver.GetReceiverText());
    json.Key("Count"), json.Integer(receiver.GetReceiverTextCount());
    json.EndObject();
  }
  if (Received(receiver.Faults())) {
    json.Key("faultDetection"), WriteFaultDetection(json, receiver.Faults());
  }
  // An empty text means no modes are known, and the key is then left out instead of being written
  // with an empty string.
  const std::string modes = receiver.GetPositionModes();
  if (!modes.empty()) json.Key("positionModes"), json.String(modes);
}

}  // namespace

// Writes the time at out and returns the position after its last character, or null when there is
// no time to write. No terminating zero is added, and the text takes 24 characters, as in
// 2024-03-05T07:08:09.045Z, so the caller must provide at least that room.
char* UtcTextAt(char* out, double utc) {
  // Zero is taken as no time at all, not as a date.
  if (utc == 0.0) return nullptr;
  const auto parts = DecodeDateTime(utc);
  if (!parts) return nullptr;
  // The parts a decoded value has are within their ranges (years 1 to 9999).
  const auto digits = [&](std::int32_t value, int count) {
    // Fills the field from its last digit to the first, which gives the leading zeros: 45 with a
    // count of 3 writes 5, then 4, then 0, and reads 045. Only then does out move past the field.
    for (int at = count - 1; at >= 0; --at, value /= 10) {
      out[at] = static_cast<char>('0' + value % 10);
    }
    out += count;
  };
  const auto mark = [&](char ch) { *out++ = ch; };
  // The comma operator runs these strictly from left to right, which the format depends on, since
  // every call moves out.
  digits(parts->Year, 4), mark('-'), digits(parts->Month, 2), mark('-'), digits(parts->Day, 2);
  mark('T'), digits(parts->Hour, 2), mark(':'), digits(parts->Minute, 2), mark(':');
  digits(parts->Second, 2), mark('.'), digits(parts->Millisecond, 3), mark('Z');
  return out;
}

std::optional<std::string> UtcText(double utc) {
  char text[kUtcTextRoom];
  char* end = UtcTextAt(text, utc);
  if (end == nullptr) return std::nullopt;
  // The length comes from the returned end, because the buffer holds no terminating zero.
  return std::string(text, static_cast<std::size_t>(end - text));
}

// Writes the state as one object on one line. The keys from "fix" to "longitudeText" are present
// in every summary, with "utc" as null when there is no time; the records that depend on received
// sentences follow them, so their absence does not move the others.
void WriteSummary(TJsonWriter& json, const TTavGPSReceiverX& receiver, bool sky) {
  json.BeginObject();
  json.Key("fix"), WritePosition(json, receiver.Position());
  json.Key("satellites");
  json.BeginArray();
  for (const auto& satellite : receiver.Position().Satellites) {
    WriteSatellite(json, *satellite, sky);
  }
  json.EndArray();
  json.Key("status"), WriteStatus(json, receiver.Status());
  json.Key("navigation"), WriteNavigation(json, receiver.Navigation());
  json.Key("utc");
  if (const auto utc = UtcText(receiver.GetUTCDateTime())) json.String(*utc);
  else json.Null();
  json.Key("latitude"), json.Number(receiver.GetLatitudeAsDecimalDegrees());
  json.Key("longitude"), json.Number(receiver.GetLongitudeAsDecimalDegrees());
  json.Key("latitudeText"), json.Latin1String(receiver.GetLatitudeAsStr());
  json.Key("longitudeText"), json.Latin1String(receiver.GetLongitudeAsStr());
  WriteReceivedRecords(json, receiver);
  json.EndObject();
  json.EndLine();
}

namespace {

using R = TTavGPSReceiverX;

// Every handler writes its line as one piece: the head (from the event's name to its first
// member's name) a literal, then the arguments that `body` writes.
template <std::size_t N, class Body>
[[gnu::always_inline]] inline void WriteEvent(TEventSink& sink, const char (&head)[N], Body body) {
  TJsonPiece line(sink.Json);
  // The head opens the object and stops just before the first value. With ValueWriter's head for
  // OnAltitudeChange and a value of 12.5, the line becomes
  // {"event":"OnAltitudeChange","Value":12.5} once the brace is added.
  line.Text(head);
  body(line);
  line.Text("}");
  line.EndLine();
  // Tested after the line has ended, so Full is called between whole lines; the size may pass
  // FullAt by part of a line.
  if (sink.Json.Size() >= sink.FullAt) sink.Full();
}

// Each handler holds two pointers only: the component copies a handler for every event it
// raises, and a handler that small is copied without an allocation.
template <std::size_t N>
auto NotifyWriter(TEventSink* s, const char (&head)[N]) {
  // The pointer is to the caller's array, so head must be a string literal or something else that
  // lives as long as the handler. Its type keeps the length N, which WriteEvent needs. The head
  // here already holds the whole event, and the empty body adds nothing.
  return [s, head = &head](R&) { WriteEvent(*s, *head, [](TJsonPiece&) {}); };
}
template <std::size_t N>
auto ValueWriter(TEventSink* s, const char (&head)[N]) {
  return [s, head = &head](R&, double value) {
    WriteEvent(*s, *head, [&](TJsonPiece& line) { line.Number(value); });
  };
}
template <std::size_t N>
auto AngleWriter(TEventSink* s, const char (&head)[N]) {
  // The head must end with the key for the degree, as the first thing written is that bare number;
  // the other three keys are written here.
  return [s, head = &head](R&, std::int32_t degree, std::int32_t minute, double second,
                           TCardinalPoint direction) {
    WriteEvent(*s, *head, [&](TJsonPiece& line) {
      line.Integer(degree);
      line.Text(R"(,"Minute":)");
      line.Integer(minute);
      line.Text(R"(,"Second":)");
      line.Number(second);
      line.Text(R"(,"Direction":)");
      CardinalPointText(line, direction);
    });
  };
}
template <std::size_t N>
auto PortWriter(TEventSink* s, const char (&head)[N]) {
  return [s, head = &head](R&, TCommPort port) {
    WriteEvent(*s, *head, [&](TJsonPiece& line) { CommPortText(line, port); });
  };
}

}  // namespace

// Replaces the handlers the receiver had for these events. They keep a pointer to the sink, not a
// copy, so the sink must outlive every event the receiver can still raise.
void BindEventWriters(TTavGPSReceiverX& rx, TEventSink& sink) {
  TEventSink* s = &sink;
  rx.OnReceive = NotifyWriter(s, R"({"event":"OnReceive")");
  rx.OnLatitudeChange = AngleWriter(s, R"({"event":"OnLatitudeChange","Degree":)");
  rx.OnLongitudeChange = AngleWriter(s, R"({"event":"OnLongitudeChange","Degree":)");
  rx.OnAltitudeChange = ValueWriter(s, R"({"event":"OnAltitudeChange","Value":)");
  rx.OnSpeedChange = ValueWriter(s, R"({"event":"OnSpeedChange","Value":)");
  rx.OnHeadingChange = ValueWriter(s, R"({"event":"OnHeadingChange","Value":)");
  // Events with their own set of arguments get a lambda here instead of a shared writer. It
  // captures the sink pointer alone, which keeps it within the size limit described above.
  rx.OnPosition2DChange = [s](R&, double latitude, double longitude) {
    WriteEvent(*s, R"({"event":"OnPosition2DChange","Latitude":)", [&](TJsonPiece& line) {
      line.Number(latitude);
      line.Text(R"(,"Longitude":)");
      line.Number(longitude);
    });
  };
  rx.OnPosition3DChange = [s](R&, double latitude, double longitude, double altitude) {
    WriteEvent(*s, R"({"event":"OnPosition3DChange","Latitude":)", [&](TJsonPiece& line) {
      line.Number(latitude);
      line.Text(R"(,"Longitude":)");
      line.Number(longitude);
      line.Text(R"(,"Altitude":)");
      line.Number(altitude);
    });
  };
  rx.OnConnect = PortWriter(s, R"({"event":"OnConnect","Port":)");
  rx.OnDisconnect = PortWriter(s, R"({"event":"OnDisconnect","Port":)");
  rx.OnSatelliteReceive = [s](R&, const TSatellite& satellite) {
    // Sky is read when the event comes, not when the handler is bound, so a later change of the
    // sink's setting takes effect.
    WriteEvent(*s, R"({"event":"OnSatelliteReceive","Satellite":)",
               [&](TJsonPiece& line) { SatelliteText(line, satellite, s->Sky); });
  };
  rx.OnSatellitesReceive = NotifyWriter(s, R"({"event":"OnSatellitesReceive")");
  rx.OnArrival = [s](R&, std::string waypoint, double radius) {
    WriteEvent(*s, R"({"event":"OnArrival","Waypoint":)", [&](TJsonPiece& line) {
      // Waypoint names are written as Latin-1 here and in WriteNavigation, so the same name reads
      // alike in events and summary.
      line.Latin1String(waypoint);
      line.Text(R"(,"CircleRadius":)");
      line.Number(radius);
    });
  };
}

}  // namespace tavgps::tool
