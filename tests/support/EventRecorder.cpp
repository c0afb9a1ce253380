/*
 * Turns the component's events into lines of text, so that tests can compare a whole sequence,
 * values and order included, with a list of strings. The constructor puts a handler on each event
 * it records, and the handlers append to one shared list. They hold a pointer to the recorder,
 * which therefore must stay in place while the component can raise events.
 */
#include "support/EventRecorder.h"

namespace tavgps::test {

namespace {
const char* Name(TCardinalPoint p) {
  switch (p) {
    case cpNorth: return "N";
    case cpSouth: return "S";
    case cpEast: return "E";
    case cpWest: return "W";
  }
  return "?";
}
}  // namespace

TEventRecorder::TEventRecorder(TTavGPSReceiverX& rx) {
  // Assigning replaces the handler, so a test that later sets its own for one of these events
  // takes that event out of the record.
  rx.OnReceive = [this](TTavGPSReceiverX&) { Events.push_back("Receive"); };
  rx.OnLatitudeChange = [this](TTavGPSReceiverX&, std::int32_t d, std::int32_t m, double s,
                               TCardinalPoint p) {
    // %.10g keeps ten significant digits and drops trailing zeros: 47, 30, 15.50 and cpNorth
    // become "Latitude 47 30 15.5 N".
    Events.push_back(Format("Latitude %d %d %.10g %s", d, m, s, Name(p)));
  };
  rx.OnLongitudeChange = [this](TTavGPSReceiverX&, std::int32_t d, std::int32_t m, double s,
                                TCardinalPoint p) {
    Events.push_back(Format("Longitude %d %d %.10g %s", d, m, s, Name(p)));
  };
  rx.OnAltitudeChange = [this](TTavGPSReceiverX&, double v) {
    Events.push_back(Format("Altitude %.10g", v));
  };
  rx.OnSpeedChange = [this](TTavGPSReceiverX&, double v) {
    Events.push_back(Format("Speed %.10g", v));
  };
  rx.OnHeadingChange = [this](TTavGPSReceiverX&, double v) {
    Events.push_back(Format("Heading %.10g", v));
  };
  rx.OnPosition2DChange = [this](TTavGPSReceiverX&, double lat, double lon) {
    Events.push_back(Format("2D %.10g %.10g", lat, lon));
  };
  rx.OnPosition3DChange = [this](TTavGPSReceiverX&, double lat, double lon, double alt) {
    Events.push_back(Format("3D %.10g %.10g %.10g", lat, lon, alt));
  };
  rx.OnSatelliteReceive = [this](TTavGPSReceiverX&, const TSatellite& s) {
    Events.push_back(Format("Satellite %d %d %d %d", s.PseudoRandomCode, s.Elevation, s.Azimuth,
                            s.SignalToNoiseRatio));
  };
  rx.OnSatellitesReceive = [this](TTavGPSReceiverX&) { Events.push_back("Satellites"); };
  rx.OnArrival = [this](TTavGPSReceiverX&, std::string waypoint, double radius) {
    Events.push_back(Format("Arrival %s %.10g", waypoint.c_str(), radius));
  };
}

}  // namespace tavgps::test
