/*
 * Draws the sky plot and its legend with GDI. DrawSky sizes the plot from the area and the font,
 * draws rings and compass letters, turns elevation and azimuth into points, draws the marks and
 * lets PlaceSkyLabels choose where the names go. The legend uses the same colour constants as
 * SignalColour, so the two agree.
 */
#include "host/SkyView.h"

#include <cmath>
#include <cstddef>
#include <string>

#include "host/GdiScopes.h"
#include "host/Owners.h"
#include "host/SkyLayout.h"

namespace {

void Text(HDC dc, int x, int y, const std::wstring& text) {
  TextOutW(dc, x, y, text.c_str(), static_cast<int>(text.size()));
}

SIZE Extent(HDC dc, const std::wstring& text) {
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// A disc of the colour when filled, else a ring of it around the window's background.
void Mark(HDC dc, int x, int y, int r, COLORREF colour, bool filled) {
  // Pen and brush are declared before their selections and so outlive them.
  TUniqueGdiObject pen(CreatePen(PS_SOLID, 2, colour));
  TUniqueGdiObject brush(CreateSolidBrush(filled ? colour : GetSysColor(COLOR_WINDOW)));
  TSelected p(dc, pen.Get());
  TSelected b(dc, brush.Get());
  // Ellipse leaves out the right and bottom edges; the added 1 centres the shape on x, y.
  // PlaceSkyLabels reserves this same box.
  Ellipse(dc, x - r, y - r, x + r + 1, y + r + 1);
}

}  // namespace

// Both 20 and 35 fall in the fair band.
COLORREF SignalColour(int snr) {
  if (snr <= 0) return UntrackedColour;
  if (snr < 20) return WeakColour;
  if (snr <= 35) return FairColour;
  return StrongColour;
}

std::vector<RECT> DrawSky(HDC dc, const RECT& area, const std::vector<TSkySatellite>& satellites) {
  // All sizes follow the font selected in dc, so the caller must select it first.
  const SIZE letter = Extent(dc, L"W");
  const int cx = (area.left + area.right) / 2;
  const int cy = (area.top + area.bottom) / 2;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  // Leaves room for a letter above and below the circle: a 200 by 300 area with 16-pixel letters
  // gives 100 - 16 - 2 = 82.
  const int radius = (width < height ? width : height) / 2 - letter.cy - 2;
  // Too small to plot: nothing is drawn and no name rectangles are returned.
  if (radius <= 10) return {};
  {
    TUniqueGdiObject pen(CreatePen(PS_SOLID, 1, RGB(120, 120, 120)));
    TSelected p(dc, pen.Get());
    TSelected b(dc, GetStockObject(NULL_BRUSH));
    for (int ring = 0; ring < 3; ++ring) {
      const int r = radius * (3 - ring) / 3;  // horizon, 30 and 60 degrees
      Ellipse(dc, cx - r, cy - r, cx + r, cy + r);
    }
  }
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  Text(dc, cx - Extent(dc, L"N").cx / 2, cy - radius - letter.cy - 1, L"N");
  Text(dc, cx + radius + 3, cy - letter.cy / 2, L"E");
  Text(dc, cx - Extent(dc, L"S").cx / 2, cy + radius + 1, L"S");
  Text(dc, cx - radius - 3 - letter.cx, cy - letter.cy / 2, L"W");
  constexpr double Pi = 3.14159265358979323846;
  const int markRadius = letter.cy / 2 > 5 ? letter.cy / 2 : 5;
  const auto place = [&](const TSkySatellite& s) {
    // The zenith is the centre and the horizon the rim: with radius 90, elevation 30 lies 60
    // pixels out.
    const double r = radius * (90.0 - s.Elevation) / 90.0;
    const double a = s.Azimuth * Pi / 180.0;  // clockwise from north
    // Client y grows downwards, so north is subtracted; azimuth 90 gives sine 1 and lands due
    // right, at E.
    return POINT{cx + static_cast<int>(std::lround(r * std::sin(a))),
                 cy - static_cast<int>(std::lround(r * std::cos(a)))};
  };
  // Every mark before any name, so that no mark hides a neighbour's name.
  std::vector<POINT> marks;
  std::vector<SIZE> sizes;
  std::vector<std::wstring> names;
  // The three lists grow together, so one index means the same satellite in each, and in the
  // labels.
  for (const TSkySatellite& s : satellites) {
    marks.push_back(place(s));
    names.push_back(s.Talker + std::to_wstring(s.Prn));
    sizes.push_back(Extent(dc, names.back()));
    Mark(dc, marks.back().x, marks.back().y, markRadius, SignalColour(s.Snr), s.Used);
  }
  const std::vector<RECT> labels = PlaceSkyLabels(marks, markRadius, sizes, area);
  for (std::size_t i = 0; i < labels.size(); ++i) Text(dc, labels[i].left, labels[i].top, names[i]);
  return labels;
}

void DrawSkyLegend(HDC dc, const RECT& area, int lineHeight) {
  struct TBand {
    COLORREF colour;
    const wchar_t* text;
  };
  const TBand bands[] = {
      {WeakColour, L"< 20"}, {FairColour, L"20\u201335"}, {StrongColour, L"> 35 dB-Hz"},
      {UntrackedColour, L"not tracked"}};
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  const int r = lineHeight / 3;
  int x = area.left;
  int y = area.top;
  for (const TBand& band : bands) {
    const std::wstring text = band.text;
    const int step = 2 * r + 4 + Extent(dc, text).cx + 12;
    // Wraps to a new row when the entry would not fit; the second test keeps an entry wider than
    // the area from leaving an empty row before it.
    if (x + step > area.right && x > area.left) {
      x = area.left;
      y += lineHeight;
    }
    Mark(dc, x + r, y + lineHeight / 2, r, band.colour, true);
    Text(dc, x + 2 * r + 4, y + (lineHeight - Extent(dc, text).cy) / 2, text);
    x += step;
  }
  y += lineHeight;
  Mark(dc, area.left + r, y + lineHeight / 2, r, StrongColour, true);
  const std::wstring used = L"used in the fix";
  Text(dc, area.left + 2 * r + 4, y + (lineHeight - Extent(dc, used).cy) / 2, used);
  const int x2 = area.left + 2 * r + 4 + Extent(dc, used).cx + 12;
  Mark(dc, x2 + r, y + lineHeight / 2, r, StrongColour, false);
  const std::wstring notUsed = L"not used";
  Text(dc, x2 + 2 * r + 4, y + (lineHeight - Extent(dc, notUsed).cy) / 2, notUsed);
}
