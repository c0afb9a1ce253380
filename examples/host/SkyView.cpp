#include "host/SkyView.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr size_t MaxLine = 4096;

std::vector<std::string_view> Fields(std::string_view line) {
  const size_t star = line.find('*');
  if (star != std::string_view::npos) line = line.substr(0, star);
  std::vector<std::string_view> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return fields;
}

int Number(std::string_view field) {
  return field.empty() ? 0 : std::atoi(std::string(field).c_str());
}

}  // namespace

void TSkyCollector::Feed(std::string_view chunk) {
  tail_.append(chunk.data(), chunk.size());
  size_t start = 0;
  for (;;) {
    const size_t end = tail_.find('\n', start);
    if (end == std::string::npos) break;
    std::string_view line(tail_.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t dollar = line.find('$');
    if (dollar != std::string_view::npos) Sentence(line.substr(dollar));
    start = end + 1;
  }
  tail_.erase(0, start);
  // A stream without line ends must not grow the tail for ever; no sentence is this long.
  if (tail_.size() > MaxLine) tail_.erase(0, tail_.size() - MaxLine);
}

// $GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74
//        total, number, in view, then PRN, elevation, azimuth, SNR for up to four satellites
void TSkyCollector::Sentence(std::string_view line) {
  if (line.substr(0, 6) != "$GPGSV") return;
  const std::vector<std::string_view> f = Fields(line);
  if (f.size() < 4) return;
  const int total = Number(f[1]);
  const int number = Number(f[2]);
  if (number == 1) pending_.clear();
  for (size_t i = 4; i < f.size(); i += 4) {
    if (f[i].empty()) continue;
    TSkySatellite s;
    s.Prn = Number(f[i]);
    s.Elevation = i + 1 < f.size() ? Number(f[i + 1]) : 0;
    s.Azimuth = i + 2 < f.size() ? Number(f[i + 2]) : 0;
    s.Snr = i + 3 < f.size() ? Number(f[i + 3]) : 0;
    pending_.push_back(s);
  }
  if (number == total) sky_ = pending_;
}

void DrawSky(HDC dc, const RECT& area, const std::vector<TSkySatellite>& satellites) {
  const int cx = (area.left + area.right) / 2;
  const int cy = (area.top + area.bottom) / 2;
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  const int radius = (width < height ? width : height) / 2 - 14;
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (int ring = 0; ring < 3; ++ring) {
    const int r = radius * (3 - ring) / 3;  // horizon, 30 and 60 degrees
    Ellipse(dc, cx - r, cy - r, cx + r, cy + r);
  }
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, cx - 4, cy - radius - 14, L"N", 1);
  TextOutW(dc, cx + radius + 3, cy - 7, L"E", 1);
  TextOutW(dc, cx - 4, cy + radius, L"S", 1);
  TextOutW(dc, cx - radius - 12, cy - 7, L"W", 1);
  HBRUSH tracked = CreateSolidBrush(RGB(40, 160, 60));
  HBRUSH untracked = CreateSolidBrush(RGB(170, 170, 170));
  constexpr double Pi = 3.14159265358979323846;
  for (const TSkySatellite& s : satellites) {
    const double r = radius * (90.0 - s.Elevation) / 90.0;
    const double a = s.Azimuth * Pi / 180.0;  // clockwise from north
    const int x = cx + static_cast<int>(std::lround(r * std::sin(a)));
    const int y = cy - static_cast<int>(std::lround(r * std::cos(a)));
    SelectObject(dc, s.Snr > 0 ? tracked : untracked);
    Ellipse(dc, x - 6, y - 6, x + 7, y + 7);
    const std::wstring prn = std::to_wstring(s.Prn);
    TextOutW(dc, x + 8, y - 7, prn.c_str(), static_cast<int>(prn.size()));
  }
  SelectObject(dc, oldBrush);
  DeleteObject(tracked);
  DeleteObject(untracked);
}
