#include "geo/GreatCircle.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geo/Angles.h"
#include "geo/Constants.h"

namespace tavgps::geo {

namespace {

struct TRadianPoints {
  double Lat1, Lon1, Lat2, Lon2;
};

TRadianPoints ToRadians(const TDMSPoint& p1, const TDMSPoint& p2) {
  return {DMSToRadians(p1.Latitude), DMSToRadians(p1.Longitude), DMSToRadians(p2.Latitude),
          DMSToRadians(p2.Longitude)};
}

}  // namespace

double DistanceKm(const TDMSPoint& p1, const TDMSPoint& p2) {
  const TRadianPoints r = ToRadians(p1, p2);
  // cos^2 + sin^2 of the same co-latitude may land an ulp below 1, which would leave a few
  // millimetres between a point and itself.
  if (r.Lat1 == r.Lat2 && r.Lon1 == r.Lon2) return 0.0;
  const long double colat1 = HalfPi - r.Lat1;
  const long double colat2 = HalfPi - r.Lat2;
  long double c = std::cos(colat1) * std::cos(colat2) +
                  std::sin(colat1) * std::sin(colat2) *
                      std::cos(static_cast<long double>(r.Lon1) - r.Lon2);
  // Rounding can push c just outside [-1, 1], where the square root has no real value.
  c = std::clamp(c, -1.0L, 1.0L);
  const long double sigma = std::atan2(std::sqrt(1 - c * c), c);
  return static_cast<double>(sigma * EarthRadiusKm);
}

double FloatMod(double y, double x) {
  const long double whole = std::floor(static_cast<long double>(y) / x);
  // Converting a quotient outside the 32-bit range (or not a number) would be undefined.
  if (!(std::fabs(whole) < 2147483648.0L)) return std::numeric_limits<double>::quiet_NaN();
  const auto quotient = static_cast<std::int32_t>(whole);
  return static_cast<double>(y - static_cast<long double>(x) * quotient);
}

double Bearing(const TDMSPoint& p1, const TDMSPoint& p2) {
  const TRadianPoints r = ToRadians(p1, p2);
  const long double deltaLon = static_cast<long double>(r.Lon2) - r.Lon1;
  const long double lat1 = r.Lat1;
  const long double lat2 = r.Lat2;
  const long double y = std::sin(deltaLon) * std::cos(lat2);
  const long double x =
      std::cos(lat1) * std::sin(lat2) - std::sin(lat1) * std::cos(lat2) * std::cos(deltaLon);
  const auto theta = static_cast<double>(std::atan2(y, x));
  const double degrees = RadiansToDecimalDegrees(FloatMod(theta, TwoPi));
  // A bearing a hair west of north comes out of the modulo as 2 pi once rounded, i.e. 360.
  return degrees >= 360.0 ? 0.0 : degrees;
}

}  // namespace tavgps::geo
