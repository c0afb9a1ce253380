#pragma once
// The ddmm.ffff form of a coordinate shared by the coordinate texts and the waypoint sentence.
#include <cstdint>
#include <string>

namespace tavgps {

// Degree zero-filled (or cut) to degreeWidth, minute to 2, the separator, then the minute
// fraction second / 60 x 10000 rounded half to even in 4 digits. A fraction that rounds to
// 10000 carries into the minute, and a minute that reaches 60 so into the degree.
std::string FormatCoordinateDDMM(std::int32_t degree, std::int32_t minute, double second,
                                 int degreeWidth, char separator);

}  // namespace tavgps
