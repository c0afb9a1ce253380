/*
 * Offers the unit, angle and great-circle functions of geo as members of the component. The
 * conversions and two-point calculations use their arguments alone and pass them on unchanged, so
 * rules on ranges belong in geo. The members ending in To measure from the current fix, by handing
 * CurrentPoint to the two-point forms.
 */
#include "geo/Angles.h"
#include "geo/GreatCircle.h"
#include "geo/Units.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

using T = TTavGPSReceiverX;

double T::KmhToKnots(double pSpeed) { return geo::KmhToKnots(pSpeed); }
double T::KnotsToKmh(double pSpeed) { return geo::KnotsToKmh(pSpeed); }
double T::KmToMiles(double pDist) { return geo::KmToMiles(pDist); }
double T::MilesToKm(double pDist) { return geo::MilesToKm(pDist); }
double T::KmToNauticalMiles(double pDist) { return geo::KmToNauticalMiles(pDist); }
double T::NauticalMilesToKm(double pDist) { return geo::NauticalMilesToKm(pDist); }
double T::MetersToFeet(double pDist) { return geo::MetersToFeet(pDist); }
double T::FeetToMeters(double pDist) { return geo::FeetToMeters(pDist); }
double T::DecimalDegreesToRadians(double Degree) { return geo::DecimalDegreesToRadians(Degree); }
double T::RadiansToDecimalDegrees(double Radian) { return geo::RadiansToDecimalDegrees(Radian); }

double T::DMSToDecimalDegrees(std::int32_t Degree, std::int32_t Minute, double Second,
                              TCardinalPoint Direction) {
  return geo::DMSToDecimalDegrees(Degree, Minute, Second, Direction);
}

double T::DMSToRadians(std::int32_t Degree, std::int32_t Minute, double Second,
                       TCardinalPoint Direction) {
  return geo::DMSToRadians(Degree, Minute, Second, Direction);
}

// A bare number does not tell which axis it lies on, so latitude and longitude have a call each.
TDMSAngle T::LatitudeDecimalDegreesToDMS(double DecDegree) {
  return geo::LatitudeDecimalDegreesToDMS(DecDegree);
}

TDMSAngle T::LongitudeDecimalDegreesToDMS(double DecDegree) {
  return geo::LongitudeDecimalDegreesToDMS(DecDegree);
}

double T::Distance_KM(const TDMSPoint& p1, const TDMSPoint& p2) { return geo::DistanceKm(p1, p2); }
// Derived from the kilometre distance, so a change to DistanceKm reaches both units alike.
double T::Distance_Miles(const TDMSPoint& p1, const TDMSPoint& p2) {
  return geo::KmToMiles(geo::DistanceKm(p1, p2));
}
// The order of the points matters: BearingTo passes the current position as p1 and the target as
// p2.
double T::Bearing(const TDMSPoint& p1, const TDMSPoint& p2) { return geo::Bearing(p1, p2); }

// The position is read at the call, so the same p can give another distance after the next fix.
double T::DistanceTo_KM(const TDMSPoint& p) const { return Distance_KM(CurrentPoint(), p); }
double T::DistanceTo_Miles(const TDMSPoint& p) const { return Distance_Miles(CurrentPoint(), p); }
double T::BearingTo(const TDMSPoint& p) const { return Bearing(CurrentPoint(), p); }

}  // namespace tavgps
