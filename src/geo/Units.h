#pragma once
// Speed, distance and length conversions: extended precision inside, the result rounded to a
// double. The division forms divide by the constant rather than multiply by its reciprocal.

namespace tavgps::geo {

double KmhToKnots(double pSpeed);
double KnotsToKmh(double pSpeed);
double KmToMiles(double pDist);
double MilesToKm(double pDist);
double KmToNauticalMiles(double pDist);
double NauticalMilesToKm(double pDist);
double MetersToFeet(double pDist);
double FeetToMeters(double pDist);

}  // namespace tavgps::geo
