#pragma once
// One reading of everything the host shows, taken from the control after an event.
#include <string>
#include <vector>

struct TSkySatellite {
  int Prn = 0;
  int Elevation = 0;  // degrees above the horizon
  int Azimuth = 0;    // degrees clockwise from north
  int Snr = 0;        // dB-Hz, 0 when not tracked
  bool Used = false;  // in the fix
  std::wstring Talker;
};

struct TNavigation {
  std::wstring Origin, Destination;
  double RangeNm = -1;  // negative until a range has been received
  double BearingTrue = 0;
  double CrossTrackNm = 0;
};

struct TReadings {
  double Latitude = 0, Longitude = 0;  // decimal degrees, negative south and west
  double Altitude = 0;                 // m above mean sea level
  double SpeedKmh = 0, SpeedKnots = 0;
  double Heading = 0;  // degrees true
  double Utc = 0, Local = 0;
  long Quality = 0, Mode = 1;
  double Pdop = 0, Hdop = 0, Vdop = 0;
  long SatellitesUsed = 0;
  std::vector<TSkySatellite> Sky;
  TNavigation Navigation;
  // Set by the window, not read from the control: whether the position above is a fix the
  // receiver has now (a quality above 0 in data that is still arriving), and else how many
  // seconds ago the last one was (-1: none since the host started). The control keeps its last
  // values, zeros before any, when the fix or the data stop: those are not shown as data.
  bool FixCurrent = false;
  long LastFixAgeS = -1;
};
