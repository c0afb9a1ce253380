#include "tavgps/FixJson.h"

#include <cstdio>
#include <utility>

#include "receiver/DateTime.h"

namespace tavgps::tool {

TJson CardinalPointJson(TCardinalPoint value) {
  switch (value) {
    case cpNorth: return "cpNorth";
    case cpSouth: return "cpSouth";
    case cpEast: return "cpEast";
    case cpWest: return "cpWest";
  }
  return static_cast<int>(value);
}

TJson CommPortJson(TCommPort value) {
  if (value == spNone) return "spNone";
  if (value <= spCOM254) return "spCOM" + std::to_string(static_cast<int>(value));
  return static_cast<int>(value);
}

std::string Latin1ToUtf8(std::string_view text) {
  std::string result;
  result.reserve(text.size());
  for (const char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 0x80) {
      result += ch;
    } else {
      result += static_cast<char>(0xC0 | (code >> 6));
      result += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return result;
}

TJson SatelliteJson(const TSatellite& s) {
  return {{"PseudoRandomCode", s.PseudoRandomCode},
          {"Elevation", s.Elevation},
          {"Azimuth", s.Azimuth},
          {"SignalToNoiseRatio", s.SignalToNoiseRatio}};
}

TJson PositionJson(const TGPSPosition& p) {
  return {{"LatitudeDegree", p.LatitudeDegree},
          {"LatitudeMinute", p.LatitudeMinute},
          {"LatitudeSecond", p.LatitudeSecond},
          {"LatitudeDirection", CardinalPointJson(p.LatitudeDirection)},
          {"LongitudeDegree", p.LongitudeDegree},
          {"LongitudeMinute", p.LongitudeMinute},
          {"LongitudeSecond", p.LongitudeSecond},
          {"LongitudeDirection", CardinalPointJson(p.LongitudeDirection)},
          {"Altitude", p.Altitude},
          {"Heading", p.Heading},
          {"SpeedKnots", p.SpeedKnots},
          {"SpeedKmh", p.SpeedKmh},
          {"MagneticVariation", p.MagneticVariation},
          {"MagneticVariationDirection", CardinalPointJson(p.MagneticVariationDirection)},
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
          {"Mode2", p.Mode2}};
}

TJson StatusJson(const TReceiverStatus& s) {
  return {{"BeaconSignalStrength", s.BeaconSignalStrength},
          {"BeaconSignalToNoise", s.BeaconSignalToNoise},
          {"BeaconFrequency", s.BeaconFrequency},
          {"BeaconBitRate", s.BeaconBitRate}};
}

TJson NavigationJson(const TNavigationInfo& n) {
  return {{"OriginWaypoint", Latin1ToUtf8(n.OriginWaypoint)},
          {"DestinationWaypoint", Latin1ToUtf8(n.DestinationWaypoint)},
          {"DestinationRange", n.DestinationRange},
          {"DestinationBearing", n.DestinationBearing},
          {"DestinationBearingMagnetic", n.DestinationBearingMagnetic},
          {"ClosingVelocity", n.ClosingVelocity},
          {"CrossTrackError", n.CrossTrackError},
          {"SteerDirection", n.SteerDirection}};
}

TJson UtcJson(double utc) {
  if (utc == 0.0) return nullptr;
  const auto parts = DecodeDateTime(utc);
  if (!parts) return nullptr;
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts->Year,
                parts->Month, parts->Day, parts->Hour, parts->Minute, parts->Second,
                parts->Millisecond);
  return text;
}

TJson SummaryJson(const TTavGPSReceiverX& receiver) {
  TJson satellites = TJson::array();
  for (const auto& satellite : receiver.Position().Satellites) {
    satellites.push_back(SatelliteJson(*satellite));
  }
  return {{"fix", PositionJson(receiver.Position())},
          {"satellites", std::move(satellites)},
          {"status", StatusJson(receiver.Status())},
          {"navigation", NavigationJson(receiver.Navigation())},
          {"utc", UtcJson(receiver.GetUTCDateTime())},
          {"latitude", receiver.GetLatitudeAsDecimalDegrees()},
          {"longitude", receiver.GetLongitudeAsDecimalDegrees()},
          {"latitudeText", Latin1ToUtf8(receiver.GetLatitudeAsStr())},
          {"longitudeText", Latin1ToUtf8(receiver.GetLongitudeAsStr())}};
}

void BindEventWriters(TTavGPSReceiverX& rx, std::function<void(const TJson&)> write) {
  using R = TTavGPSReceiverX;
  auto notify = [write](const char* name) {
    return [write, name](R&) { write({{"event", name}}); };
  };
  auto param = [write](const char* name) {
    return [write, name](R&, double value) { write({{"event", name}, {"Value", value}}); };
  };
  auto position = [write](const char* name) {
    return [write, name](R&, std::int32_t degree, std::int32_t minute, double second,
                         TCardinalPoint direction) {
      write({{"event", name},
             {"Degree", degree},
             {"Minute", minute},
             {"Second", second},
             {"Direction", CardinalPointJson(direction)}});
    };
  };
  auto connect = [write](const char* name) {
    return [write, name](R&, TCommPort port) {
      write({{"event", name}, {"Port", CommPortJson(port)}});
    };
  };
  rx.OnReceive = notify("OnReceive");
  rx.OnLatitudeChange = position("OnLatitudeChange");
  rx.OnLongitudeChange = position("OnLongitudeChange");
  rx.OnAltitudeChange = param("OnAltitudeChange");
  rx.OnSpeedChange = param("OnSpeedChange");
  rx.OnHeadingChange = param("OnHeadingChange");
  rx.OnPosition2DChange = [write](R&, double latitude, double longitude) {
    write({{"event", "OnPosition2DChange"}, {"Latitude", latitude}, {"Longitude", longitude}});
  };
  rx.OnPosition3DChange = [write](R&, double latitude, double longitude, double altitude) {
    write({{"event", "OnPosition3DChange"},
           {"Latitude", latitude},
           {"Longitude", longitude},
           {"Altitude", altitude}});
  };
  rx.OnConnect = connect("OnConnect");
  rx.OnDisconnect = connect("OnDisconnect");
  rx.OnSatelliteReceive = [write](R&, const TSatellite& satellite) {
    write({{"event", "OnSatelliteReceive"}, {"Satellite", SatelliteJson(satellite)}});
  };
  rx.OnSatellitesReceive = notify("OnSatellitesReceive");
  rx.OnArrival = [write](R&, std::string waypoint, double radius) {
    write({{"event", "OnArrival"},
           {"Waypoint", Latin1ToUtf8(waypoint)},
           {"CircleRadius", radius}});
  };
}

}  // namespace tavgps::tool
