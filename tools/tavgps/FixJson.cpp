#include "tavgps/FixJson.h"

#include <cstdio>
#include <utility>

#include "receiver/DateTime.h"

namespace tavgps::tool {

void WriteCardinalPoint(TJsonWriter& json, TCardinalPoint value) {
  switch (value) {
    case cpNorth: return json.String("cpNorth");
    case cpSouth: return json.String("cpSouth");
    case cpEast: return json.String("cpEast");
    case cpWest: return json.String("cpWest");
  }
  json.Integer(static_cast<int>(value));
}

void WriteCommPort(TJsonWriter& json, TCommPort value) {
  if (value == spNone) return json.String("spNone");
  if (value <= spCOM254) return json.String("spCOM" + std::to_string(static_cast<int>(value)));
  json.Integer(static_cast<int>(value));
}

void WriteSatellite(TJsonWriter& json, const TSatellite& s, bool sky) {
  json.BeginObject();
  json.Key("PseudoRandomCode"), json.Integer(s.PseudoRandomCode);
  json.Key("Elevation"), json.Integer(s.Elevation);
  json.Key("Azimuth"), json.Integer(s.Azimuth);
  json.Key("SignalToNoiseRatio"), json.Integer(s.SignalToNoiseRatio);
  json.Key("talker"), json.String(s.TalkerId());
  json.Key("used"), json.Boolean(s.Used);
  if (sky) {
    json.Key("system"), json.String(SystemName(s.System));
    json.Key("svid"), json.Integer(s.SatelliteNumber);
    json.Key("signals");
    json.BeginArray();
    for (std::size_t i = 0; i < s.SignalCount(); ++i) {
      const TSignal signal = s.SignalAt(i);
      json.BeginObject();
      json.Key("id"), json.Integer(signal.SignalId);
      json.Key("snr"), json.Integer(signal.SignalToNoiseRatio);
      json.EndObject();
    }
    json.EndArray();
  }
  json.EndObject();
}

void WritePosition(TJsonWriter& json, const TGPSPosition& p) {
  json.BeginObject();
  json.Key("LatitudeDegree"), json.Integer(p.LatitudeDegree);
  json.Key("LatitudeMinute"), json.Integer(p.LatitudeMinute);
  json.Key("LatitudeSecond"), json.Number(p.LatitudeSecond);
  json.Key("LatitudeDirection"), WriteCardinalPoint(json, p.LatitudeDirection);
  json.Key("LongitudeDegree"), json.Integer(p.LongitudeDegree);
  json.Key("LongitudeMinute"), json.Integer(p.LongitudeMinute);
  json.Key("LongitudeSecond"), json.Number(p.LongitudeSecond);
  json.Key("LongitudeDirection"), WriteCardinalPoint(json, p.LongitudeDirection);
  json.Key("Altitude"), json.Number(p.Altitude);
  json.Key("Heading"), json.Number(p.Heading);
  json.Key("SpeedKnots"), json.Number(p.SpeedKnots);
  json.Key("SpeedKmh"), json.Number(p.SpeedKmh);
  json.Key("MagneticVariation"), json.Number(p.MagneticVariation);
  json.Key("MagneticVariationDirection"), WriteCardinalPoint(json, p.MagneticVariationDirection);
  json.Key("MagneticHeading"), json.Number(p.MagneticHeading);
  json.Key("Day"), json.Integer(p.Day);
  json.Key("Month"), json.Integer(p.Month);
  json.Key("Year"), json.Integer(p.Year);
  json.Key("Hour"), json.Integer(p.Hour);
  json.Key("Minute"), json.Integer(p.Minute);
  json.Key("Second"), json.Integer(p.Second);
  json.Key("Millisecond"), json.Integer(p.Millisecond);
  json.Key("SatelliteCount"), json.Integer(p.SatelliteCount);
  json.Key("PDOP"), json.Number(p.PDOP);
  json.Key("HDOP"), json.Number(p.HDOP);
  json.Key("VDOP"), json.Number(p.VDOP);
  json.Key("GeoHeight"), json.Number(p.GeoHeight);
  json.Key("Fix"), json.Integer(p.Fix);
  json.Key("Mode1"), json.Integer(p.Mode1);
  json.Key("Mode2"), json.Integer(p.Mode2);
  json.EndObject();
}

void WriteStatus(TJsonWriter& json, const TReceiverStatus& s) {
  json.BeginObject();
  json.Key("BeaconSignalStrength"), json.Number(s.BeaconSignalStrength);
  json.Key("BeaconSignalToNoise"), json.Number(s.BeaconSignalToNoise);
  json.Key("BeaconFrequency"), json.Number(s.BeaconFrequency);
  json.Key("BeaconBitRate"), json.Number(s.BeaconBitRate);
  json.EndObject();
}

void WriteNavigation(TJsonWriter& json, const TNavigationInfo& n) {
  json.BeginObject();
  json.Key("OriginWaypoint"), json.Latin1String(n.OriginWaypoint);
  json.Key("DestinationWaypoint"), json.Latin1String(n.DestinationWaypoint);
  json.Key("DestinationRange"), json.Number(n.DestinationRange);
  json.Key("DestinationBearing"), json.Number(n.DestinationBearing);
  json.Key("DestinationBearingMagnetic"), json.Number(n.DestinationBearingMagnetic);
  json.Key("ClosingVelocity"), json.Number(n.ClosingVelocity);
  json.Key("CrossTrackError"), json.Number(n.CrossTrackError);
  json.Key("SteerDirection"), json.Integer(n.SteerDirection);
  json.EndObject();
}

void WriteAccuracy(TJsonWriter& json, const TAccuracyInfo& a) {
  json.BeginObject();
  json.Key("PseudorangeRms"), json.Number(a.PseudorangeRms);
  json.Key("ErrorEllipseMajor"), json.Number(a.ErrorEllipseMajor);
  json.Key("ErrorEllipseMinor"), json.Number(a.ErrorEllipseMinor);
  json.Key("ErrorEllipseOrientation"), json.Number(a.ErrorEllipseOrientation);
  json.Key("LatitudeError"), json.Number(a.LatitudeError);
  json.Key("LongitudeError"), json.Number(a.LongitudeError);
  json.Key("AltitudeError"), json.Number(a.AltitudeError);
  json.EndObject();
}

void WriteFaultDetection(TJsonWriter& json, const TFaultDetection& f) {
  json.BeginObject();
  json.Key("LatitudeError"), json.Number(f.LatitudeError);
  json.Key("LongitudeError"), json.Number(f.LongitudeError);
  json.Key("AltitudeError"), json.Number(f.AltitudeError);
  json.Key("Satellite"), json.Integer(f.Satellite);
  json.Key("Probability"), json.Number(f.Probability);
  json.Key("Bias"), json.Number(f.Bias);
  json.Key("BiasDeviation"), json.Number(f.BiasDeviation);
  json.EndObject();
}

namespace {

// Whether a sentence has written the record: its keys are left out before, so that the output
// of a receiver that sends none of these sentences stays as it was.
bool Received(const TAccuracyInfo& a) {
  for (const double v : {a.PseudorangeRms, a.ErrorEllipseMajor, a.ErrorEllipseMinor,
                         a.ErrorEllipseOrientation, a.LatitudeError, a.LongitudeError,
                         a.AltitudeError}) {
    if (v != -1.0) return true;
  }
  return false;
}
bool Received(const TFaultDetection& f) {
  const TFaultDetection none;
  return f.LatitudeError != none.LatitudeError || f.LongitudeError != none.LongitudeError ||
         f.AltitudeError != none.AltitudeError || f.Satellite != none.Satellite ||
         f.Probability != none.Probability || f.Bias != none.Bias ||
         f.BiasDeviation != none.BiasDeviation;
}

// The records of GST, HDT/THS, TXT, GBS and GNS, each only once a sentence has given it.
void WriteReceivedRecords(TJsonWriter& json, const TTavGPSReceiverX& receiver) {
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
  const std::string modes = receiver.GetPositionModes();
  if (!modes.empty()) json.Key("positionModes"), json.String(modes);
}

}  // namespace

std::optional<std::string> UtcText(double utc) {
  if (utc == 0.0) return std::nullopt;
  const auto parts = DecodeDateTime(utc);
  if (!parts) return std::nullopt;
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts->Year,
                parts->Month, parts->Day, parts->Hour, parts->Minute, parts->Second,
                parts->Millisecond);
  return std::string(text);
}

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

// Every handler opens the event's object with its name and closes the line after the arguments
// that `body` writes.
template <class Body>
void WriteEvent(TEventSink& sink, const char* name, Body body) {
  TJsonWriter& json = sink.Json;
  json.BeginObject();
  json.Key("event"), json.String(name);
  body(json);
  json.EndObject();
  json.EndLine();
  sink.LineWritten();
}

}  // namespace

// Each handler holds two pointers only: the component copies a handler for every event it
// raises, and a handler that small is copied without an allocation.
void BindEventWriters(TTavGPSReceiverX& rx, TEventSink& sink) {
  using R = TTavGPSReceiverX;
  TEventSink* s = &sink;
  auto notify = [s](const char* name) {
    return [s, name](R&) { WriteEvent(*s, name, [](TJsonWriter&) {}); };
  };
  auto param = [s](const char* name) {
    return [s, name](R&, double value) {
      WriteEvent(*s, name, [&](TJsonWriter& json) { json.Key("Value"), json.Number(value); });
    };
  };
  auto position = [s](const char* name) {
    return [s, name](R&, std::int32_t degree, std::int32_t minute, double second,
                     TCardinalPoint direction) {
      WriteEvent(*s, name, [&](TJsonWriter& json) {
        json.Key("Degree"), json.Integer(degree);
        json.Key("Minute"), json.Integer(minute);
        json.Key("Second"), json.Number(second);
        json.Key("Direction"), WriteCardinalPoint(json, direction);
      });
    };
  };
  auto connect = [s](const char* name) {
    return [s, name](R&, TCommPort port) {
      WriteEvent(*s, name, [&](TJsonWriter& json) { json.Key("Port"), WriteCommPort(json, port); });
    };
  };
  rx.OnReceive = notify("OnReceive");
  rx.OnLatitudeChange = position("OnLatitudeChange");
  rx.OnLongitudeChange = position("OnLongitudeChange");
  rx.OnAltitudeChange = param("OnAltitudeChange");
  rx.OnSpeedChange = param("OnSpeedChange");
  rx.OnHeadingChange = param("OnHeadingChange");
  rx.OnPosition2DChange = [s](R&, double latitude, double longitude) {
    WriteEvent(*s, "OnPosition2DChange", [&](TJsonWriter& json) {
      json.Key("Latitude"), json.Number(latitude);
      json.Key("Longitude"), json.Number(longitude);
    });
  };
  rx.OnPosition3DChange = [s](R&, double latitude, double longitude, double altitude) {
    WriteEvent(*s, "OnPosition3DChange", [&](TJsonWriter& json) {
      json.Key("Latitude"), json.Number(latitude);
      json.Key("Longitude"), json.Number(longitude);
      json.Key("Altitude"), json.Number(altitude);
    });
  };
  rx.OnConnect = connect("OnConnect");
  rx.OnDisconnect = connect("OnDisconnect");
  rx.OnSatelliteReceive = [s](R&, const TSatellite& satellite) {
    WriteEvent(*s, "OnSatelliteReceive", [&](TJsonWriter& json) {
      json.Key("Satellite"), WriteSatellite(json, satellite, s->Sky);
    });
  };
  rx.OnSatellitesReceive = notify("OnSatellitesReceive");
  rx.OnArrival = [s](R&, std::string waypoint, double radius) {
    WriteEvent(*s, "OnArrival", [&](TJsonWriter& json) {
      json.Key("Waypoint"), json.Latin1String(waypoint);
      json.Key("CircleRadius"), json.Number(radius);
    });
  };
}

}  // namespace tavgps::tool
