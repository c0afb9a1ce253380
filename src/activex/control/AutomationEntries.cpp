// The entries of ITavGPSReceiverAX. Each converts its arguments, calls one operation or setting of
// the receiver component and converts the result, all inside the error trap.
#include "activex/about/AboutBox.h"
#include "activex/com/Bstr.h"
#include "activex/com/Conversions.h"
#include "activex/com/ErrorTrap.h"
#include "activex/control/ReceiverControl.h"

using tavgps::TBaudRate;
using tavgps::TCardinalPoint;
using tavgps::TCommPort;
using tavgps::TDataWidth;
using tavgps::TDMSAngle;
using tavgps::TDMSPoint;
using tavgps::TParityBits;
using tavgps::TStopBits;
using tavgps::TTavGPSReceiverX;

namespace {

// An entry whose result comes from fn().
template <class T, class Fn>
HRESULT Get(T* result, Fn&& fn) {
  // fn() is evaluated as an argument, before StoreResult looks at the location. The operation
  // therefore runs even when result is null, and the entry then fails with E_UNEXPECTED.
  // StoreResult casts the value to T, so the caller's type decides what is stored.
  return Guarded([&] { return StoreResult(result, fn()); });
}

// An entry without result.
template <class Fn>
HRESULT Do(Fn&& fn) {
  // Returning normally means S_OK; anything fn returns is dropped. An operation can fail here only
  // by throwing, which Guarded turns into a failed status. An operation that reports by HRESULT
  // needs Guarded directly, as AboutBox does.
  return Guarded([&] {
    fn();
    return S_OK;
  });
}

// An entry whose result is text: the location holds null until the text is there.
template <class Fn>
HRESULT Text(BSTR* result, Fn&& fn) {
  // Done before the conversion can fail, so a caller that frees its location after a failed call
  // passes null to SysFreeString, which ignores it, and not a leftover pointer.
  if (result) *result = nullptr;
  return Guarded([&] {
    // The text is complete before the location is touched again. Detach then gives the string up
    // to the caller, who must free it with SysFreeString.
    TBstr text = TBstr::FromAnsi(fn());
    // Called only for its missing-location report: with a null location StoreResult returns before
    // its cast and stores nothing.
    if (!result) return StoreResult(result, nullptr);
    *result = text.Detach();
    return S_OK;
  });
}

// The four in-out arguments of a degree/minute/second angle, written only when all are present.
HRESULT StoreAngle(const TDMSAngle& a, LONG* degree, LONG* minute, double* second,
                   TxCardinalPoint* direction) {
  // The check precedes the first write, so one null among the four leaves the other three
  // untouched. LONG is spelled out because a bare nullptr gives the template no type to deduce;
  // the call stores nothing and yields the same status and message as a single missing result.
  if (!degree || !minute || !second || !direction) return StoreResult<LONG>(nullptr, 0);
  *degree = a.Degree;
  *minute = a.Minute;
  *second = a.Second;
  *direction = OrdinalOut<TxCardinalPoint>(a.Direction);
  return S_OK;
}

// The braces fill TDMSAngle by position, so the order degree, minute, second, direction must be
// kept. The parts come from four separate getter calls, made in that order.
TDMSAngle CurrentLatitude(const TTavGPSReceiverX& r) {
  return {r.GetLatitudeDegree(), r.GetLatitudeMinute(), r.GetLatitudeSecond(),
          r.GetLatitudeDirection()};
}
// Has the same layout as CurrentLatitude, so StoreAngle serves both.
TDMSAngle CurrentLongitude(const TTavGPSReceiverX& r) {
  return {r.GetLongitudeDegree(), r.GetLongitudeMinute(), r.GetLongitudeSecond(),
          r.GetLongitudeDirection()};
}

TDMSPoint PointIn(LONG latDegree, LONG latMinute, double latSecond, TxCardinalPoint latDirection,
                  LONG lonDegree, LONG lonMinute, double lonSecond, TxCardinalPoint lonDirection) {
  return {AngleIn(latDegree, latMinute, latSecond, latDirection),
          AngleIn(lonDegree, lonMinute, lonSecond, lonDirection)};
}

}  // namespace

// ---- The fix ----

HRESULT TTavGPSReceiverAX::get_Version(double* Value) {
  // Receiver() is called inside the lambda, so whatever it raises is trapped along with failures
  // of the getter itself. Capturing by reference is sound because Guarded runs the lambda before
  // the entry returns.
  return Get(Value, [&] { return Receiver().Version(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeAsStr(BSTR* Value) {
  // The component delivers ANSI text; Text widens it into a new BSTR on every call, so callers
  // never share a string.
  return Text(Value, [&] { return Receiver().GetLatitudeAsStr(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeAsStr(BSTR* Value) {
  return Text(Value, [&] { return Receiver().GetLongitudeAsStr(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeAsDecimalDegrees(double* Value) {
  // The decimal and radian forms each come from a getter of the component; no conversion between
  // them happens at this level.
  return Get(Value, [&] { return Receiver().GetLatitudeAsDecimalDegrees(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeAsDecimalDegrees(double* Value) {
  return Get(Value, [&] { return Receiver().GetLongitudeAsDecimalDegrees(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeAsRadians(double* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeAsRadians(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeAsRadians(double* Value) {
  return Get(Value, [&] { return Receiver().GetLongitudeAsRadians(); });
}
// The current fix's latitude in its four parts, as its name promises.
HRESULT TTavGPSReceiverAX::GetLatitudeParams(LONG* Degree, LONG* Minute, double* Second,
                                             TxCardinalPoint* Direction) {
  // Guarded is used directly because there are four results and StoreAngle already returns a
  // status. The angle is read before the four locations are checked.
  return Guarded(
      [&] { return StoreAngle(CurrentLatitude(Receiver()), Degree, Minute, Second, Direction); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeParams(LONG* Degree, LONG* Minute, double* Second,
                                              TxCardinalPoint* Direction) {
  return Guarded(
      [&] { return StoreAngle(CurrentLongitude(Receiver()), Degree, Minute, Second, Direction); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeDegree(LONG* Value) {
  // The single-part entries read the component afresh on each call and keep nothing between calls.
  // A caller that wants the four parts from one call uses GetLatitudeParams.
  return Get(Value, [&] { return Receiver().GetLatitudeDegree(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeMinute(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeMinute(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeSecond(double* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeSecond(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeDirection(TxCardinalPoint* Value) {
  // The component's enumeration and the interface's are distinct types, so the value passes
  // through OrdinalOut before it is stored. The conversion sits inside the lambda so that anything
  // it raises is trapped.
  return Get(Value, [&] { return OrdinalOut<TxCardinalPoint>(Receiver().GetLatitudeDirection()); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeDegree(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetLongitudeDegree(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeMinute(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetLongitudeMinute(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeSecond(double* Value) {
  return Get(Value, [&] { return Receiver().GetLongitudeSecond(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeDirection(TxCardinalPoint* Value) {
  return Get(Value,
             [&] { return OrdinalOut<TxCardinalPoint>(Receiver().GetLongitudeDirection()); });
}
HRESULT TTavGPSReceiverAX::GetSatelliteCount(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetSatelliteCount(); });
}
HRESULT TTavGPSReceiverAX::GetAltitude(double* Value) {
  return Get(Value, [&] { return Receiver().GetAltitude(); });
}
HRESULT TTavGPSReceiverAX::GetSpeed_KMH(double* Value) {
  // Both speed entries ask the component for their own unit; neither is derived here from the
  // other through KmhToKnots or KnotsToKmh.
  return Get(Value, [&] { return Receiver().GetSpeed_KMH(); });
}
HRESULT TTavGPSReceiverAX::GetSpeed_Knots(double* Value) {
  return Get(Value, [&] { return Receiver().GetSpeed_Knots(); });
}
HRESULT TTavGPSReceiverAX::GetHeading(double* Value) {
  return Get(Value, [&] { return Receiver().GetHeading(); });
}
HRESULT TTavGPSReceiverAX::GetUTCDateTime(double* Value) {
  // Both date entries store the component's double as it is. No epoch or time zone adjustment is
  // made here, so a change of date format belongs in the component.
  return Get(Value, [&] { return Receiver().GetUTCDateTime(); });
}
HRESULT TTavGPSReceiverAX::GetLocalDateTime(double* Value) {
  return Get(Value, [&] { return Receiver().GetLocalDateTime(); });
}
HRESULT TTavGPSReceiverAX::GetMagnetic_Variation(double* Value) {
  // Stored without any change of sign or range; those conventions are the component's.
  return Get(Value, [&] { return Receiver().GetMagnetic_Variation(); });
}
HRESULT TTavGPSReceiverAX::GetMagnetic_Heading(double* Value) {
  return Get(Value, [&] { return Receiver().GetMagnetic_Heading(); });
}
HRESULT TTavGPSReceiverAX::GetPDOP(double* Value) {
  return Get(Value, [&] { return Receiver().GetPDOP(); });
}
HRESULT TTavGPSReceiverAX::GetHDOP(double* Value) {
  return Get(Value, [&] { return Receiver().GetHDOP(); });
}
HRESULT TTavGPSReceiverAX::GetVDOP(double* Value) {
  return Get(Value, [&] { return Receiver().GetVDOP(); });
}
HRESULT TTavGPSReceiverAX::GetGeo_Height(double* Value) {
  return Get(Value, [&] { return Receiver().GetGeo_Height(); });
}
HRESULT TTavGPSReceiverAX::GetRawData(BSTR* Value) {
  return Text(Value, [&] { return Receiver().GetRawData(); });
}
HRESULT TTavGPSReceiverAX::IsFix(LONG* Value) {
  // The location is a LONG and not a VARIANT_BOOL, so the value is cast by StoreResult and not
  // passed through FlagOut. Callers should not compare it with VARIANT_TRUE, which is -1, as they
  // may with the flag properties.
  return Get(Value, [&] { return Receiver().IsFix(); });
}
HRESULT TTavGPSReceiverAX::GetMode1(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetMode1(); });
}
HRESULT TTavGPSReceiverAX::GetMode2(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetMode2(); });
}

// ---- Connection and port names ----

HRESULT TTavGPSReceiverAX::Open() {
  // There is no result to inspect: a port that cannot be opened shows up only if the component
  // throws, and then the exception's message becomes the error description.
  return Do([&] { Receiver().Open(); });
}
HRESULT TTavGPSReceiverAX::Close() {
  return Do([&] { Receiver().Close(); });
}
HRESULT TTavGPSReceiverAX::IsConnected(TxCommPort* Value) {
  // Despite the name this is no yes-or-no flag: the answer is a port value, converted in the same
  // way as get_Port.
  return Get(Value, [&] { return OrdinalOut<TxCommPort>(Receiver().IsConnected()); });
}
HRESULT TTavGPSReceiverAX::StringToCommPort(BSTR Port, TxCommPort* Value) {
  return Get(Value, [&] {
    // BstrToAnsi runs inside the lambda, so a failed allocation during the conversion is reported
    // as a status and does not cross the COM call. The lookup is a static function and does not
    // touch this control's port setting.
    return OrdinalOut<TxCommPort>(TTavGPSReceiverX::StringToCommPort(BstrToAnsi(Port)));
  });
}
HRESULT TTavGPSReceiverAX::CommPortToString(TxCommPort Port, BSTR* Value) {
  // The reverse of StringToCommPort: the enumeration is converted on the way in and the text on
  // the way out, both inside the trap. If either throws, the caller's location stays null.
  return Text(Value,
              [&] { return TTavGPSReceiverX::CommPortToString(OrdinalIn<TCommPort>(Port)); });
}

// ---- Unit and angle conversions ----

HRESULT TTavGPSReceiverAX::KmhToKnots(double pSpeed, double* Value) {
  // The unit conversions call static functions of the component, so they depend neither on an open
  // port nor on a current fix. The argument is passed on unchecked: a negative number or a NaN
  // reaches the component as it came.
  return Get(Value, [&] { return TTavGPSReceiverX::KmhToKnots(pSpeed); });
}
HRESULT TTavGPSReceiverAX::KnotsToKmh(double pSpeed, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::KnotsToKmh(pSpeed); });
}
HRESULT TTavGPSReceiverAX::KmToMiles(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::KmToMiles(pDist); });
}
HRESULT TTavGPSReceiverAX::MilesToKm(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::MilesToKm(pDist); });
}
HRESULT TTavGPSReceiverAX::NauticalMilesToKm(double pDist, double* Value) {
  // A nautical mile is 1.852 km and a statute mile about 1.609 km, so this pair must not be mixed
  // up with KmToMiles and MilesToKm.
  return Get(Value, [&] { return TTavGPSReceiverX::NauticalMilesToKm(pDist); });
}
HRESULT TTavGPSReceiverAX::KmToNauticalMiles(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::KmToNauticalMiles(pDist); });
}
HRESULT TTavGPSReceiverAX::MetersToFeet(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::MetersToFeet(pDist); });
}
HRESULT TTavGPSReceiverAX::FeetToMeters(double pDist, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::FeetToMeters(pDist); });
}
HRESULT TTavGPSReceiverAX::DMSToDecimalDegrees(LONG Degree, LONG Minute, double Second,
                                               TxCardinalPoint Direction, double* Value) {
  return Get(Value, [&] {
    // The parts are passed separately, with only the direction converted. Minutes and seconds are
    // sixtieths of the part before them, so 45, 30, 0.0 denotes a magnitude of 45.5 degrees.
    // Nothing here limits minutes or seconds to below 60.
    return TTavGPSReceiverX::DMSToDecimalDegrees(Degree, Minute, Second,
                                                 OrdinalIn<TCardinalPoint>(Direction));
  });
}
HRESULT TTavGPSReceiverAX::DMSToRadians(LONG Degree, LONG Minute, double Second,
                                        TxCardinalPoint Direction, double* Value) {
  return Get(Value, [&] {
    // Takes the same four inputs as DMSToDecimalDegrees but asks the component for radians
    // directly, unlike the radian splitters below, which take two steps.
    return TTavGPSReceiverX::DMSToRadians(Degree, Minute, Second,
                                          OrdinalIn<TCardinalPoint>(Direction));
  });
}
HRESULT TTavGPSReceiverAX::DecimalDegreesToRadians(double Degree, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::DecimalDegreesToRadians(Degree); });
}
HRESULT TTavGPSReceiverAX::RadiansToDecimalDegrees(double Radian, double* Value) {
  return Get(Value, [&] { return TTavGPSReceiverX::RadiansToDecimalDegrees(Radian); });
}
// The four DMS splitters do what their names say; the component splits decimal degrees, and
// radians are turned into degrees first.
HRESULT TTavGPSReceiverAX::LatitudeDecimalDegreesToDMS(double DecDegree, LONG* Degree, LONG* Minute,
                                                       double* Second, TxCardinalPoint* Direction) {
  return Guarded([&] {
    // The split is computed first and stored only if all four locations are present. As a number,
    // 45.5 degrees corresponds to 45 degrees, 30 minutes and 0 seconds. Latitude and longitude
    // need separate splitters because their directions differ: north or south against east or
    // west.
    return StoreAngle(TTavGPSReceiverX::LatitudeDecimalDegreesToDMS(DecDegree), Degree, Minute,
                      Second, Direction);
  });
}
HRESULT TTavGPSReceiverAX::LatitudeRadiansToDMS(double Radian, LONG* Degree, LONG* Minute,
                                                double* Second, TxCardinalPoint* Direction) {
  return Guarded([&] {
    // The splitter expects degrees, so this step must come first. An input of about 0.7854 radians
    // (a quarter of pi) becomes about 45 degrees; passed on unconverted, it would be split as less
    // than one degree.
    const double degrees = TTavGPSReceiverX::RadiansToDecimalDegrees(Radian);
    return StoreAngle(TTavGPSReceiverX::LatitudeDecimalDegreesToDMS(degrees), Degree, Minute,
                      Second, Direction);
  });
}
HRESULT TTavGPSReceiverAX::LongitudeDecimalDegreesToDMS(double DecDegree, LONG* Degree,
                                                        LONG* Minute, double* Second,
                                                        TxCardinalPoint* Direction) {
  return Guarded([&] {
    // Must stay on the longitude splitter: the latitude one has the same argument and result
    // types, so a mix-up would compile and show only in the values.
    return StoreAngle(TTavGPSReceiverX::LongitudeDecimalDegreesToDMS(DecDegree), Degree, Minute,
                      Second, Direction);
  });
}
HRESULT TTavGPSReceiverAX::LongitudeRadiansToDMS(double Radian, LONG* Degree, LONG* Minute,
                                                 double* Second, TxCardinalPoint* Direction) {
  return Guarded([&] {
    // Repeats the conversion of LatitudeRadiansToDMS, then hands over to the longitude splitter.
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
  return Get(Value, [&] {
    // The sixteen inputs are two points of eight, each in the order PointIn expects. Many
    // neighbouring arguments share a type or convert silently, so a transposed pair would compile;
    // keep the suffix 1 and suffix 2 groups whole. The static function works on these two points
    // alone, without the current fix.
    return TTavGPSReceiverX::Distance_KM(
        PointIn(Latitude_Degree1, Latitude_Minute1, Latitude_Second1, Latitude_Direction1,
                Longitude_Degree1, Longitude_Minute1, Longitude_Second1, Longitude_Direction1),
        PointIn(Latitude_Degree2, Latitude_Minute2, Latitude_Second2, Latitude_Direction2,
                Longitude_Degree2, Longitude_Minute2, Longitude_Second2, Longitude_Direction2));
  });
}
HRESULT TTavGPSReceiverAX::DistanceTo_KM(LONG Latitude_Degree, LONG Latitude_Minute,
                                         double Latitude_Second, TxCardinalPoint Latitude_Direction,
                                         LONG Longitude_Degree, LONG Longitude_Minute,
                                         double Longitude_Second,
                                         TxCardinalPoint Longitude_Direction, double* Value) {
  return Get(Value, [&] {
    // Only one point is passed, and the call goes to the component instance and not to a static
    // function, because the other end of the distance has to come from the component's own state.
    return Receiver().DistanceTo_KM(PointIn(Latitude_Degree, Latitude_Minute, Latitude_Second,
                                            Latitude_Direction, Longitude_Degree, Longitude_Minute,
                                            Longitude_Second, Longitude_Direction));
  });
}
HRESULT TTavGPSReceiverAX::Distance_Miles(
    LONG Latitude_Degree1, LONG Latitude_Minute1, double Latitude_Second1,
    TxCardinalPoint Latitude_Direction1, LONG Longitude_Degree1, LONG Longitude_Minute1,
    double Longitude_Second1, TxCardinalPoint Longitude_Direction1, LONG Latitude_Degree2,
    LONG Latitude_Minute2, double Latitude_Second2, TxCardinalPoint Latitude_Direction2,
    LONG Longitude_Degree2, LONG Longitude_Minute2, double Longitude_Second2,
    TxCardinalPoint Longitude_Direction2, double* Value) {
  return Get(Value, [&] {
    // Groups its arguments as Distance_KM does; only the component function, and with it the unit,
    // differs.
    return TTavGPSReceiverX::Distance_Miles(
        PointIn(Latitude_Degree1, Latitude_Minute1, Latitude_Second1, Latitude_Direction1,
                Longitude_Degree1, Longitude_Minute1, Longitude_Second1, Longitude_Direction1),
        PointIn(Latitude_Degree2, Latitude_Minute2, Latitude_Second2, Latitude_Direction2,
                Longitude_Degree2, Longitude_Minute2, Longitude_Second2, Longitude_Direction2));
  });
}
HRESULT TTavGPSReceiverAX::DistanceTo_Miles(LONG Latitude_Degree, LONG Latitude_Minute,
                                            double Latitude_Second,
                                            TxCardinalPoint Latitude_Direction,
                                            LONG Longitude_Degree, LONG Longitude_Minute,
                                            double Longitude_Second,
                                            TxCardinalPoint Longitude_Direction, double* Value) {
  return Get(Value, [&] {
    // The instance counterpart of Distance_Miles, taking a single point as DistanceTo_KM does.
    return Receiver().DistanceTo_Miles(
        PointIn(Latitude_Degree, Latitude_Minute, Latitude_Second, Latitude_Direction,
                Longitude_Degree, Longitude_Minute, Longitude_Second, Longitude_Direction));
  });
}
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
    // The order of the points matters here more than for a distance: on one meridian, the bearing
    // from the southern point to the northern one is due north, and the reverse is due south.
    return TTavGPSReceiverX::Bearing(
        PointIn(Latitude_Degree1, Latitude_Minute1, Latitude_Second1, Latitude_Direction1,
                Longitude_Degree1, Longitude_Minute1, Longitude_Second1, Longitude_Direction1),
        PointIn(Latitude_Degree2, Latitude_Minute2, Latitude_Second2, Latitude_Direction2,
                Longitude_Degree2, Longitude_Minute2, Longitude_Second2, Longitude_Direction2));
  });
}
HRESULT TTavGPSReceiverAX::BearingTo(LONG Latitude_Degree, LONG Latitude_Minute,
                                     double Latitude_Second, TxCardinalPoint Latitude_Direction,
                                     LONG Longitude_Degree, LONG Longitude_Minute,
                                     double Longitude_Second, TxCardinalPoint Longitude_Direction,
                                     double* Value) {
  return Get(Value, [&] {
    // The bearing counterpart of DistanceTo_KM: the instance supplies one end and the caller's
    // eight arguments the other.
    return Receiver().BearingTo(PointIn(Latitude_Degree, Latitude_Minute, Latitude_Second,
                                        Latitude_Direction, Longitude_Degree, Longitude_Minute,
                                        Longitude_Second, Longitude_Direction));
  });
}

// ---- Output to the receiver ----

HRESULT TTavGPSReceiverAX::SendString(BSTR str, LONG* Value) {
  // The string is narrowed to ANSI before it is sent, so characters outside the code page used for
  // the conversion cannot arrive unchanged. The text is sent even if Value is null; the missing
  // location is reported only afterwards.
  return Get(Value, [&] { return Receiver().SendString(BstrToAnsi(str)); });
}
HRESULT TTavGPSReceiverAX::SendByte(unsigned char number, LONG* Value) {
  // The parameter type limits the number to 0 through 255, so no range check is needed. As with
  // SendString, the byte goes out before the result location is checked.
  return Get(Value, [&] { return Receiver().SendByte(number); });
}
HRESULT TTavGPSReceiverAX::UploadWaypoint(BSTR strName, double dLatitude, double dLongitude) {
  // The position is given as two doubles, latitude first, and not as degree, minute and second
  // parts. There is no result value, so the caller learns of a failure only through the status.
  return Do([&] { Receiver().UploadWaypoint(BstrToAnsi(strName), dLatitude, dLongitude); });
}
HRESULT TTavGPSReceiverAX::UploadRoute(BSTR strRoute) {
  // The route arrives as one string and is handed over whole; its format is not examined here.
  return Do([&] { Receiver().UploadRoute(BstrToAnsi(strRoute)); });
}

// ---- Line settings ----

HRESULT TTavGPSReceiverAX::get_Port(TxCommPort* Value) {
  // Line settings live in the component and not in this class, so each get reads the value the
  // component holds at that moment.
  return Get(Value, [&] { return OrdinalOut<TxCommPort>(Receiver().Port()); });
}
HRESULT TTavGPSReceiverAX::put_Port(TxCommPort Value) {
  // OrdinalIn runs before SetPort is entered, so if the conversion throws, the setting is left as
  // it was. The same holds for the other enumerated settings below.
  return Do([&] { Receiver().SetPort(OrdinalIn<TCommPort>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_BaudRate(TxBaudRate* Value) {
  // The value belongs to the TxBaudRate enumeration; callers should use its constants and not
  // assume that it equals the rate in bits per second.
  return Get(Value, [&] { return OrdinalOut<TxBaudRate>(Receiver().BaudRate()); });
}
HRESULT TTavGPSReceiverAX::put_BaudRate(TxBaudRate Value) {
  return Do([&] { Receiver().SetBaudRate(OrdinalIn<TBaudRate>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_DataWidth(TxDataWidth* Value) {
  return Get(Value, [&] { return OrdinalOut<TxDataWidth>(Receiver().DataWidth()); });
}
HRESULT TTavGPSReceiverAX::put_DataWidth(TxDataWidth Value) {
  return Do([&] { Receiver().SetDataWidth(OrdinalIn<TDataWidth>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_StopBits(TxStopBits* Value) {
  return Get(Value, [&] { return OrdinalOut<TxStopBits>(Receiver().StopBits()); });
}
HRESULT TTavGPSReceiverAX::put_StopBits(TxStopBits Value) {
  return Do([&] { Receiver().SetStopBits(OrdinalIn<TStopBits>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_Parity(TxParityBits* Value) {
  return Get(Value, [&] { return OrdinalOut<TxParityBits>(Receiver().Parity()); });
}
HRESULT TTavGPSReceiverAX::put_Parity(TxParityBits Value) {
  return Do([&] { Receiver().SetParity(OrdinalIn<TParityBits>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_EnableDTROnOpen(VARIANT_BOOL* Value) {
  // FlagOut is needed because VARIANT_TRUE is -1: the plain cast in StoreResult would turn a C++
  // true into 1, and a script comparing that with True would find them unequal.
  return Get(Value, [&] { return FlagOut(Receiver().EnableDTROnOpen()); });
}
HRESULT TTavGPSReceiverAX::put_EnableDTROnOpen(VARIANT_BOOL Value) {
  // FlagIn turns the 16-bit automation flag into the component's form, the reverse of FlagOut in
  // the getter above.
  return Do([&] { Receiver().SetEnableDTROnOpen(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_EnableRTSOnOpen(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().EnableRTSOnOpen()); });
}
HRESULT TTavGPSReceiverAX::put_EnableRTSOnOpen(VARIANT_BOOL Value) {
  return Do([&] { Receiver().SetEnableRTSOnOpen(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_ForceCheckSum(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().ForceCheckSum()); });
}
HRESULT TTavGPSReceiverAX::put_ForceCheckSum(VARIANT_BOOL Value) {
  return Do([&] { Receiver().SetForceCheckSum(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_NMEALog(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().NMEALog()); });
}
HRESULT TTavGPSReceiverAX::put_NMEALog(VARIANT_BOOL Value) {
  return Do([&] { Receiver().SetNMEALog(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_Delay(LONG* Value) {
  return Get(Value, [&] { return Receiver().Delay(); });
}
HRESULT TTavGPSReceiverAX::put_Delay(LONG Value) {
  // The number is passed on without a range check, so zero and negative values reach the component
  // too.
  return Do([&] { Receiver().SetDelay(Value); });
}

// ---- The generic members of a windowed control ----

HRESULT TTavGPSReceiverAX::get_DoubleBuffered(VARIANT_BOOL* Value) {
  // From here on the entries work on BaseState_ and not on the receiver component, so they read or
  // change nothing of the port or the fix.
  return Get(Value, [&] { return FlagOut(BaseState_.DoubleBuffered()); });
}
HRESULT TTavGPSReceiverAX::put_DoubleBuffered(VARIANT_BOOL Value) {
  return Do([&] { BaseState_.SetDoubleBuffered(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_AlignDisabled(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.AlignDisabled()); });
}
HRESULT TTavGPSReceiverAX::get_VisibleDockClientCount(LONG* Value) {
  // A plain number, so it goes through the cast in StoreResult and needs no FlagOut.
  return Get(Value, [&] { return BaseState_.VisibleDockClientCount(); });
}
HRESULT TTavGPSReceiverAX::DrawTextBiDiModeFlagsReadingOnly(LONG* Value) {
  return Get(Value, [&] { return BaseState_.DrawTextBiDiModeFlagsReadingOnly(); });
}
HRESULT TTavGPSReceiverAX::get_Enabled(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.Enabled()); });
}
HRESULT TTavGPSReceiverAX::put_Enabled(VARIANT_BOOL Value) {
  return Do([&] {
    // The state is updated before the embedding is told. If SetEnabled throws, the embedding is
    // not called and keeps its earlier value.
    BaseState_.SetEnabled(FlagIn(Value));
    // Passes on what BaseState_ now holds and not the raw argument, so the two agree. Unlike
    // put_Visible, this happens on every successful put, even with an unchanged value.
    embedding_.SetEnabled(BaseState_.Enabled());
  });
}
HRESULT TTavGPSReceiverAX::InitiateAction() {
  // The empty body makes the call succeed without touching any state; going through Do keeps the
  // entry in the same form as the others.
  return Do([] {});
}
HRESULT TTavGPSReceiverAX::IsRightToLeft(VARIANT_BOOL* Value) {
  // The three right-to-left queries each ask BaseState_ separately; none is computed from another
  // at this level.
  return Get(Value, [&] { return FlagOut(BaseState_.IsRightToLeft()); });
}
HRESULT TTavGPSReceiverAX::UseRightToLeftReading(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.UseRightToLeftReading()); });
}
HRESULT TTavGPSReceiverAX::UseRightToLeftScrollBar(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.UseRightToLeftScrollBar()); });
}
HRESULT TTavGPSReceiverAX::get_Visible(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.Visible()); });
}
HRESULT TTavGPSReceiverAX::put_Visible(VARIANT_BOOL Value) {
  return Do([&] {
    // The embedding is told only when SetVisible returns true, and it is then given the stored
    // value and not the argument. Setting the state first is essential, because both the condition
    // and the value passed on depend on it.
    if (BaseState_.SetVisible(FlagIn(Value))) embedding_.SetVisible(BaseState_.Visible());
  });
}
HRESULT TTavGPSReceiverAX::SetSubComponent(VARIANT_BOOL IsSubComponent) {
  // Recorded in BaseState_ alone; in contrast to Enabled and Visible, the embedding is not
  // informed.
  return Do([&] { BaseState_.SetSubComponent(FlagIn(IsSubComponent)); });
}
HRESULT TTavGPSReceiverAX::AboutBox() {
  return Guarded([] {
    const HRESULT hr = ShowAboutBox();
    // ShowAboutBox reports by status and not by exception, so Do would hide its failure. A failed
    // status keeps its value and gains the system's message as description; any success code,
    // S_FALSE included, is returned as S_OK.
    return FAILED(hr) ? ReportSystemFailure(hr) : S_OK;
  });
}
