/*
 * Converts angles with signed decimal degrees as the middle form: the way to radians first folds
 * degrees, minutes, seconds and hemisphere into one number. The way back splits that number into a
 * magnitude and a hemisphere. No state is shared, so calls may come in any order.
 */
#include "geo/Angles.h"

#include <cmath>

#include "geo/Constants.h"

namespace tavgps::geo {

double DecimalDegreesToRadians(double Degree) { return static_cast<double>(Pi * Degree / 180); }

double RadiansToDecimalDegrees(double Radian) { return static_cast<double>(Radian * 180.0L / Pi); }

double DMSToDecimalDegrees(std::int32_t Degree, std::int32_t Minute, double Second,
                           TCardinalPoint Direction) {
  // 12 degrees 30 minutes 36 seconds West sums as 12 + 0.5 + 0.01 and returns -12.51.
  const auto value =
      static_cast<double>(Degree + static_cast<long double>(Minute) / 60 + Second / 3600.0L);
  return (Direction == cpSouth || Direction == cpWest) ? -value : value;
}

double DMSToDecimalDegrees(const TDMSAngle& angle) {
  return DMSToDecimalDegrees(angle.Degree, angle.Minute, angle.Second, angle.Direction);
}

double DMSToRadians(std::int32_t Degree, std::int32_t Minute, double Second,
                    TCardinalPoint Direction) {
  return DecimalDegreesToRadians(DMSToDecimalDegrees(Degree, Minute, Second, Direction));
}

double DMSToRadians(const TDMSAngle& angle) { return DecimalDegreesToRadians(DMSToDecimalDegrees(angle)); }

namespace {

TDMSAngle Split(double decDegree, TCardinalPoint positive, TCardinalPoint negative) {
  TDMSAngle result;
  // Zero of either sign and NaN take the positive hemisphere.
  result.Direction = decDegree < 0 ? negative : positive;
  const long double magnitude = std::fabs(static_cast<long double>(decDegree));
  // Negated so that NaN, which fails the less-than test, also leaves before the integer cast,
  // undefined for such values.
  if (!(magnitude < 2147483648.0L)) return result;
  result.Degree = static_cast<std::int32_t>(magnitude);
  const auto minutes = static_cast<double>((magnitude - result.Degree) * 60);
  result.Minute = static_cast<std::int32_t>(minutes);
  result.Second = static_cast<double>((minutes - static_cast<long double>(result.Minute)) * 60);
  return result;
}

}  // namespace

TDMSAngle LatitudeDecimalDegreesToDMS(double DecDegree) { return Split(DecDegree, cpNorth, cpSouth); }

TDMSAngle LongitudeDecimalDegreesToDMS(double DecDegree) { return Split(DecDegree, cpEast, cpWest); }

}  // namespace tavgps::geo
