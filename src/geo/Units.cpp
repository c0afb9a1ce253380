/*
 * Converts speeds and distances through two helpers; both directions of a pair share one constant,
 * multiplying one way and dividing the other, so they cannot disagree about the ratio.
 */
#include "geo/Units.h"

#include "geo/Constants.h"

namespace tavgps::geo {

namespace {
// The long double factor widens value before the product, leaving the cast as the final rounding.
double Times(double value, long double factor) { return static_cast<double>(value * factor); }
double Over(double value, long double divisor) { return static_cast<double>(value / divisor); }
}  // namespace

double KmhToKnots(double pSpeed) { return Times(pSpeed, KnotsPerKmh); }
double KnotsToKmh(double pSpeed) { return Over(pSpeed, KnotsPerKmh); }
double KmToMiles(double pDist) { return Over(pDist, KmPerMile); }
double MilesToKm(double pDist) { return Times(pDist, KmPerMile); }
double KmToNauticalMiles(double pDist) { return Over(pDist, KmPerNauticalMile); }
double NauticalMilesToKm(double pDist) { return Times(pDist, KmPerNauticalMile); }
double MetersToFeet(double pDist) { return Times(pDist, FeetPerMeter); }
double FeetToMeters(double pDist) { return Over(pDist, FeetPerMeter); }

}  // namespace tavgps::geo
