/*
 * Finds a place for each satellite's name by trying eight sides at three distances and taking the
 * first that lies inside the area and touches no reserved rectangle. Marks are reserved up front
 * and each name as it is placed, so earlier entries get first choice.
 */
#include "host/SkyLayout.h"

#include <cstddef>

// Right and bottom edges are exclusive, so rectangles that only share an edge do not overlap.
bool Overlap(const RECT& a, const RECT& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

namespace {

bool Inside(const RECT& r, const RECT& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
         r.bottom <= area.bottom;
}

// The name's rectangle on one side of the mark, `gap` pixels from its edge.
RECT Beside(POINT p, int radius, SIZE size, int side, int gap) {
  const int reach = radius + gap;
  // Right, left, above, below, then the four corners.
  static constexpr int dx[] = {1, -1, 0, 0, 1, 1, -1, -1};
  static constexpr int dy[] = {0, 0, -1, 1, -1, 1, -1, 1};
  LONG left = p.x - size.cx / 2;
  LONG top = p.y - size.cy / 2;
  if (dx[side] > 0) left = p.x + reach;
  if (dx[side] < 0) left = p.x - reach - size.cx;
  if (dy[side] < 0) top = p.y - reach - size.cy;
  if (dy[side] > 0) top = p.y + reach;
  return RECT{left, top, left + size.cx, top + size.cy};
}

}  // namespace

std::vector<RECT> PlaceSkyLabels(const std::vector<POINT>& marks, int markRadius,
                                 const std::vector<SIZE>& sizes, const RECT& area) {
  std::vector<RECT> taken;  // every mark, then the names placed so far
  for (const POINT& p : marks) {
    taken.push_back(RECT{p.x - markRadius, p.y - markRadius, p.x + markRadius + 1,
                         p.y + markRadius + 1});
  }
  std::vector<RECT> placed;
  for (std::size_t i = 0; i < marks.size() && i < sizes.size(); ++i) {
    // The fallback, right of the mark, is not checked against the area or the other names.
    RECT chosen = Beside(marks[i], markRadius, sizes[i], 0, 2);
    bool found = false;
    for (int step = 0; step < 3 && !found; ++step) {
      for (int side = 0; side < 8 && !found; ++side) {
        // For a name 16 pixels high the gaps tried are 2, 18 and 34.
        const RECT r = Beside(marks[i], markRadius, sizes[i], side, 2 + step * sizes[i].cy);
        if (!Inside(r, area)) continue;
        bool clear = true;
        for (const RECT& t : taken) clear = clear && !Overlap(r, t);
        if (clear) {
          chosen = r;
          found = true;
        }
      }
    }
    placed.push_back(chosen);
    // A fallback is reserved too, so later names still avoid it.
    taken.push_back(chosen);
  }
  return placed;
}
