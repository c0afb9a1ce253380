#pragma once
// The satellites in view, collected from the GSV sentences of the raw data the control hands
// out (the control reports each completed cycle with OnSatellitesReceive), and their sky plot.
#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

struct TSkySatellite {
  int Prn = 0;
  int Elevation = 0;  // degrees above the horizon
  int Azimuth = 0;    // degrees clockwise from north
  int Snr = 0;        // dB-Hz, 0 when not tracked
};

class TSkyCollector {
 public:
  // Feeds raw received bytes; lines may be split across chunks.
  void Feed(std::string_view chunk);
  // The satellites of the last complete GSV cycle.
  const std::vector<TSkySatellite>& Satellites() const { return sky_; }

 private:
  void Sentence(std::string_view line);
  std::string tail_;
  std::vector<TSkySatellite> pending_;
  std::vector<TSkySatellite> sky_;
};

// Draws the sky plot into area: horizon, 30 and 60 degree rings, the cardinal points and each
// satellite by azimuth and elevation, filled when it is tracked.
void DrawSky(HDC dc, const RECT& area, const std::vector<TSkySatellite>& satellites);
