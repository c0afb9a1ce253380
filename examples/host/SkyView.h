#pragma once
// The sky plot: satellites by azimuth and elevation, coloured by signal strength, filled when
// used in the fix and hollow otherwise, with a legend of the colours.
#include <windows.h>

#include <vector>

#include "host/Readings.h"

// Signal strength bands, in dB-Hz.
constexpr COLORREF WeakColour = RGB(220, 40, 40);     // under 20
constexpr COLORREF FairColour = RGB(235, 190, 0);     // 20 to 35
constexpr COLORREF StrongColour = RGB(30, 170, 60);   // over 35
constexpr COLORREF UntrackedColour = RGB(150, 150, 150);

COLORREF SignalColour(int snr);

// Horizon, 30 and 60 degree rings, the cardinal points and the satellites, in area; gives where
// each satellite's name went (apart from every other name and mark, see SkyLayout.h).
std::vector<RECT> DrawSky(HDC dc, const RECT& area, const std::vector<TSkySatellite>& satellites);
// One row per colour band, then what filled and hollow mean; lineHeight from the font.
void DrawSkyLegend(HDC dc, const RECT& area, int lineHeight);
// Rows DrawSkyLegend uses.
constexpr int SkyLegendRows = 3;
