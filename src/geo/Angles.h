#pragma once
// Angles between degree/minute/second form, signed decimal degrees and radians. South and West
// are negative; extended precision inside, results rounded to doubles.
#include <cstdint>

#include "base/Types.h"

namespace tavgps::geo {

double DecimalDegreesToRadians(double Degree);
double RadiansToDecimalDegrees(double Radian);

// Degree + Minute / 60 + Second / 3600, negated for cpSouth and cpWest whatever the angle.
double DMSToDecimalDegrees(std::int32_t Degree, std::int32_t Minute, double Second,
                           TCardinalPoint Direction);
double DMSToDecimalDegrees(const TDMSAngle& angle);
double DMSToRadians(std::int32_t Degree, std::int32_t Minute, double Second,
                    TCardinalPoint Direction);
double DMSToRadians(const TDMSAngle& angle);

// Splits without a range check (200.5 gives 200 degrees 30 minutes). A magnitude that does not
// fit a 32-bit degree count, or not a number, gives 0 degrees, 0 minutes, 0 seconds.
TDMSAngle LatitudeDecimalDegreesToDMS(double DecDegree);
TDMSAngle LongitudeDecimalDegreesToDMS(double DecDegree);

}  // namespace tavgps::geo
