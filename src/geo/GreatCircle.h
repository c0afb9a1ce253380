#pragma once
// Great-circle distance and bearing on a sphere of radius 6378.14 km.
#include "base/Types.h"

namespace tavgps::geo {

// Spherical law of cosines; identical points give exactly 0, antipodes pi x 6378.14.
double DistanceKm(const TDMSPoint& p1, const TDMSPoint& p2);

// Initial bearing from p1 to p2, degrees clockwise from true north, 0 or more and below 360
// (not a number when a coordinate is none).
double Bearing(const TDMSPoint& p1, const TDMSPoint& p2);

// y - x * floor(y / x), with the floor taken as a 32-bit integer; not a number when that floor
// does not fit one.
double FloatMod(double y, double x);

}  // namespace tavgps::geo
