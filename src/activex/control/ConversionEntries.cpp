// The unit and angle conversion entries, and distance and bearing.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"

using namespace entries;

// ---- Unit and angle conversions ----

HRESULT TTavGPSReceiverAX::KmhToKnots(double pSpeed, double* Value) {
  // Get runs the lambda first and hands its result to StoreResult with the Value pointer, all
  // inside Guarded, so an error in the arithmetic stays within the trap. The component function is
  // called on the class and not on Receiver(), so the current fix plays no part. 100 km/h comes
  // out as about 54 knots.
  return Get(Value, [&] { return TTavGPSReceiverX::KmhToKnots(pSpeed); });
}
// The inverse of KmhToKnots, again without the receiver object: 10 knots give about 18.52 km/h.
// Rounding can keep a round trip through both entries from returning the exact starting value.
HRESULT TTavGPSReceiverAX::KnotsToKmh(double pSpeed, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::KnotsToKmh(pSpeed); });
}
// These are not nautical miles, which have their own pair of entries below. Mixing up the two
// pairs compiles, because each takes and returns a plain double, but shifts the result by about 15
// percent.
HRESULT TTavGPSReceiverAX::KmToMiles(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::KmToMiles(pDist); });
}
HRESULT TTavGPSReceiverAX::MilesToKm(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::MilesToKm(pDist); });
}
// One nautical mile is 1.852 km, so 10 of them give about 18.52.
HRESULT TTavGPSReceiverAX::NauticalMilesToKm(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::NauticalMilesToKm(pDist); });
}
HRESULT TTavGPSReceiverAX::KmToNauticalMiles(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::KmToNauticalMiles(pDist); });
}
// 100 m give about 328.08 feet. The factor lives in the component, so this entry holds no constant
// that could drift from the one used elsewhere.
HRESULT TTavGPSReceiverAX::MetersToFeet(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::MetersToFeet(pDist); });
}
HRESULT TTavGPSReceiverAX::FeetToMeters(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::FeetToMeters(pDist); });
}
// Joins the parts of one angle into a single number; 48 degrees 30 minutes 0 seconds has the
// magnitude 48.5. How Direction affects the result is decided by the component.
HRESULT TTavGPSReceiverAX::DMSToDecimalDegrees(LONG Degree, LONG Minute, double Second,
                                               TxCardinalPoint Direction, double* Value) {
  // The direction is converted inside the lambda and not before it, so that an error raised by
  // OrdinalIn is also caught by the trap and does not cross the COM boundary.
  return Get(Value, [&] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(Degree, Minute, Second,
                                                 OrdinalIn<TCardinalPoint>(Direction));
  });
}
// Takes the same four parts as DMSToDecimalDegrees but has the component produce radians directly;
// 57 degrees 17 minutes 44.8 seconds has a magnitude of about 1 radian.
HRESULT TTavGPSReceiverAX::DMSToRadians(LONG Degree, LONG Minute, double Second,
                                        TxCardinalPoint Direction, double* Value) {
  return Get(Value, [&] {
    return TTavGPSReceiverX::DMSToRadians(Degree, Minute, Second,
                                          OrdinalIn<TCardinalPoint>(Direction));
  });
}
// 180 degrees give about 3.14159. The argument is one signed number, so there is no direction to
// convert.
HRESULT TTavGPSReceiverAX::DecimalDegreesToRadians(double Degree, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::DecimalDegreesToRadians(Degree); });
}
// One radian gives about 57.2958 degrees. The two radian splitters below call the same component
// function, so they agree with this entry.
HRESULT TTavGPSReceiverAX::RadiansToDecimalDegrees(double Radian, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::RadiansToDecimalDegrees(Radian); });
}
// The four DMS splitters do what their names say; the component splits decimal degrees, and
// radians are turned into degrees first.
HRESULT TTavGPSReceiverAX::LatitudeDecimalDegreesToDMS(double DecDegree, LONG* Degree, LONG* Minute,
                                                       double* Second, TxCardinalPoint* Direction) {
  // Guarded is used directly because Get can fill only one result, while this entry has four. The
  // split is computed before StoreAngle looks at the pointers, and if one of the four is null none
  // of the others is written, so the caller never sees half an angle.
  return Guarded([&] {
    return StoreAngle(TTavGPSReceiverX::LatitudeDecimalDegreesToDMS(DecDegree), Degree, Minute,
                      Second, Direction);
  });
}
HRESULT TTavGPSReceiverAX::LatitudeRadiansToDMS(double Radian, LONG* Degree, LONG* Minute,
                                                double* Second, TxCardinalPoint* Direction) {
  return Guarded([&] {
    // The splitter expects degrees, so this must come first: 0.5 radian becomes about 28.648.
    // Passing the radians straight on would compile and be split as half a degree.
    const double degrees = TTavGPSReceiverX::RadiansToDecimalDegrees(Radian);
    return StoreAngle(TTavGPSReceiverX::LatitudeDecimalDegreesToDMS(degrees), Degree, Minute,
                      Second, Direction);
  });
}
HRESULT TTavGPSReceiverAX::LongitudeDecimalDegreesToDMS(double DecDegree, LONG* Degree,
                                                        LONG* Minute, double* Second,
                                                        TxCardinalPoint* Direction) {
  // Kept apart from the latitude entry because the component has a separate splitter for each
  // axis. Both return the same angle type, so calling the wrong one would not be noticed by the
  // compiler.
  return Guarded([&] {
    return StoreAngle(TTavGPSReceiverX::LongitudeDecimalDegreesToDMS(DecDegree), Degree, Minute,
                      Second, Direction);
  });
}
HRESULT TTavGPSReceiverAX::LongitudeRadiansToDMS(double Radian, LONG* Degree, LONG* Minute,
                                                 double* Second, TxCardinalPoint* Direction) {
  return Guarded([&] {
    // Same order as in LatitudeRadiansToDMS, but with the longitude splitter after it: 2 radians
    // become about 114.592 degrees, a value that a longitude can have and a latitude cannot.
    const double degrees = TTavGPSReceiverX::RadiansToDecimalDegrees(Radian);
    return StoreAngle(TTavGPSReceiverX::LongitudeDecimalDegreesToDMS(degrees), Degree, Minute,
                      Second, Direction);
  });
}

// ---- Distance and bearing ----

HRESULT TTavGPSReceiverAX::Distance_KM(LONG Latitude_Degree1, LONG Latitude_Minute1,
                                       double Latitude_Second1, TxCardinalPoint Latitude_Direction1,
                                       LONG Longitude_Degree1, LONG Longitude_Minute1,
                                       double Longitude_Second1,
                                       TxCardinalPoint Longitude_Direction1, LONG Latitude_Degree2,
                                       LONG Latitude_Minute2, double Latitude_Second2,
                                       TxCardinalPoint Latitude_Direction2, LONG Longitude_Degree2,
                                       LONG Longitude_Minute2, double Longitude_Second2,
                                       TxCardinalPoint Longitude_Direction2, double* Value) {
  // Both ends come from the arguments, so the call needs no fix. PointIn takes latitude before
  // longitude, each as degree, minute, second and direction. The two groups have identical types,
  // so swapping them compiles and silently measures between other places.
  return Get(Value, [&] {
    return TTavGPSReceiverX::Distance_KM(
        PointIn(Latitude_Degree1, Latitude_Minute1, Latitude_Second1, Latitude_Direction1,
                Longitude_Degree1, Longitude_Minute1, Longitude_Second1, Longitude_Direction1),
        PointIn(Latitude_Degree2, Latitude_Minute2, Latitude_Second2, Latitude_Direction2,
                Longitude_Degree2, Longitude_Minute2, Longitude_Second2, Longitude_Direction2));
  });
}
// Only one end is given. The call goes to the receiver object, which supplies the other end from
// its own state, so the answer can change between calls with the same arguments.
HRESULT TTavGPSReceiverAX::DistanceTo_KM(LONG Latitude_Degree, LONG Latitude_Minute,
                                         double Latitude_Second, TxCardinalPoint Latitude_Direction,
                                         LONG Longitude_Degree, LONG Longitude_Minute,
                                         double Longitude_Second,
                                         TxCardinalPoint Longitude_Direction, double* Value) {
  return Get(Value, [&] {
    return Receiver().DistanceTo_KM(PointIn(Latitude_Degree, Latitude_Minute, Latitude_Second,
                                            Latitude_Direction, Longitude_Degree, Longitude_Minute,
                                            Longitude_Second, Longitude_Direction));
  });
}
// Asks the component for miles directly instead of passing the result of Distance_KM through
// KmToMiles, so the choice of unit stays in the component.
HRESULT TTavGPSReceiverAX::Distance_Miles(
    LONG Latitude_Degree1, LONG Latitude_Minute1, double Latitude_Second1,
    TxCardinalPoint Latitude_Direction1, LONG Longitude_Degree1, LONG Longitude_Minute1,
    double Longitude_Second1, TxCardinalPoint Longitude_Direction1, LONG Latitude_Degree2,
    LONG Latitude_Minute2, double Latitude_Second2, TxCardinalPoint Latitude_Direction2,
    LONG Longitude_Degree2, LONG Longitude_Minute2, double Longitude_Second2,
    TxCardinalPoint Longitude_Direction2, double* Value) {
  return Get(Value, [&] {
    return TTavGPSReceiverX::Distance_Miles(
        PointIn(Latitude_Degree1, Latitude_Minute1, Latitude_Second1, Latitude_Direction1,
                Longitude_Degree1, Longitude_Minute1, Longitude_Second1, Longitude_Direction1),
        PointIn(Latitude_Degree2, Latitude_Minute2, Latitude_Second2, Latitude_Direction2,
                Longitude_Degree2, Longitude_Minute2, Longitude_Second2, Longitude_Direction2));
  });
}
// The counterpart of DistanceTo_KM in miles, and like it dependent on the state of the receiver
// object.
HRESULT TTavGPSReceiverAX::DistanceTo_Miles(LONG Latitude_Degree, LONG Latitude_Minute,
                                            double Latitude_Second,
                                            TxCardinalPoint Latitude_Direction,
                                            LONG Longitude_Degree, LONG Longitude_Minute,
                                            double Longitude_Second,
                                            TxCardinalPoint Longitude_Direction, double* Value) {
  return Get(Value, [&] {
    return Receiver().DistanceTo_Miles(
        PointIn(Latitude_Degree, Latitude_Minute, Latitude_Second, Latitude_Direction,
                Longitude_Degree, Longitude_Minute, Longitude_Second, Longitude_Direction));
  });
}
// Unlike a distance, a bearing depends on the order of the two points. Between two places on the
// equator, 0 and 10 degrees east, it is 90 one way and 270 the other, so the groups ending in 1
// and 2 must not be exchanged.
HRESULT TTavGPSReceiverAX::Bearing(LONG Latitude_Degree1, LONG Latitude_Minute1,
                                   double Latitude_Second1, TxCardinalPoint Latitude_Direction1,
                                   LONG Longitude_Degree1, LONG Longitude_Minute1,
                                   double Longitude_Second1, TxCardinalPoint Longitude_Direction1,
                                   LONG Latitude_Degree2, LONG Latitude_Minute2,
                                   double Latitude_Second2, TxCardinalPoint Latitude_Direction2,
                                   LONG Longitude_Degree2, LONG Longitude_Minute2,
                                   double Longitude_Second2, TxCardinalPoint Longitude_Direction2,
                                   double* Value) {
  return Get(Value, [&] {
    return TTavGPSReceiverX::Bearing(
        PointIn(Latitude_Degree1, Latitude_Minute1, Latitude_Second1, Latitude_Direction1,
                Longitude_Degree1, Longitude_Minute1, Longitude_Second1, Longitude_Direction1),
        PointIn(Latitude_Degree2, Latitude_Minute2, Latitude_Second2, Latitude_Direction2,
                Longitude_Degree2, Longitude_Minute2, Longitude_Second2, Longitude_Direction2));
  });
}
// Takes one point and leaves the other to the receiver object, as the DistanceTo entries do;
// Bearing above is the form that works on arguments alone.
HRESULT TTavGPSReceiverAX::BearingTo(LONG Latitude_Degree, LONG Latitude_Minute,
                                     double Latitude_Second, TxCardinalPoint Latitude_Direction,
                                     LONG Longitude_Degree, LONG Longitude_Minute,
                                     double Longitude_Second, TxCardinalPoint Longitude_Direction,
                                     double* Value) {
  return Get(Value, [&] {
    return Receiver().BearingTo(PointIn(Latitude_Degree, Latitude_Minute, Latitude_Second,
                                        Latitude_Direction, Longitude_Degree, Longitude_Minute,
                                        Longitude_Second, Longitude_Direction));
  });
}
