// The entries that read the current fix.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"

using namespace entries;

HRESULT TTavGPSReceiverAX::get_Version(double* Value) {
  return Get(Value, [&] { return Receiver().Version(); });
}
// Text sets the caller's location to null before anything can fail, then detaches the finished
// BSTR into it. After success the caller owns the string and frees it; after a failure there is
// nothing to free.
HRESULT TTavGPSReceiverAX::GetLatitudeAsStr(BSTR* Value) {
  return Text(Value, [&] { return Receiver().GetLatitudeAsStr(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeAsStr(BSTR* Value) {
  return Text(Value, [&] { return Receiver().GetLongitudeAsStr(); });
}
// The component is asked for the number itself. The text from GetLatitudeAsStr is not parsed, so
// its format can change without affecting this entry.
HRESULT TTavGPSReceiverAX::GetLatitudeAsDecimalDegrees(double* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeAsDecimalDegrees(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeAsDecimalDegrees(double* Value) {
  return Get(Value, [&] { return Receiver().GetLongitudeAsDecimalDegrees(); });
}
// Also read directly from the component, not derived here through DecimalDegreesToRadians.
HRESULT TTavGPSReceiverAX::GetLatitudeAsRadians(double* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeAsRadians(); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeAsRadians(double* Value) {
  return Get(Value, [&] { return Receiver().GetLongitudeAsRadians(); });
}
// The current fix's latitude in its four parts, as its name promises.
HRESULT TTavGPSReceiverAX::GetLatitudeParams(LONG* Degree, LONG* Minute, double* Second,
                                             TxCardinalPoint* Direction) {
  // CurrentLatitude reads the four parts through four getters, and only then does StoreAngle write
  // them. With a null among the pointers nothing is written, so a caller wanting a single part
  // uses the single getters below.
  return Guarded(
      [&] { return StoreAngle(CurrentLatitude(Receiver()), Degree, Minute, Second, Direction); });
}
HRESULT TTavGPSReceiverAX::GetLongitudeParams(LONG* Degree, LONG* Minute, double* Second,
                                              TxCardinalPoint* Direction) {
  // The same path with the longitude getters. CurrentLatitude and CurrentLongitude return the same
  // type, so a mix-up here would compile.
  return Guarded(
      [&] { return StoreAngle(CurrentLongitude(Receiver()), Degree, Minute, Second, Direction); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeDegree(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeDegree(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeMinute(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeMinute(); });
}
HRESULT TTavGPSReceiverAX::GetLatitudeSecond(double* Value) {
  return Get(Value, [&] { return Receiver().GetLatitudeSecond(); });
}
// The component's direction type is not the one in the type library, so OrdinalOut converts it
// before Get stores it; the numeric parts above need no such step.
HRESULT TTavGPSReceiverAX::GetLatitudeDirection(TxCardinalPoint* Value) {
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
// Must use the same conversion as the latitude direction and StoreAngle, so that the single getter
// and GetLongitudeParams report the same member for the same fix.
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
// Both speed entries ask the component for their own unit; neither is computed here from the other
// with KmhToKnots or KnotsToKmh.
HRESULT TTavGPSReceiverAX::GetSpeed_KMH(double* Value) {
  return Get(Value, [&] { return Receiver().GetSpeed_KMH(); });
}
HRESULT TTavGPSReceiverAX::GetSpeed_Knots(double* Value) {
  return Get(Value, [&] { return Receiver().GetSpeed_Knots(); });
}
HRESULT TTavGPSReceiverAX::GetHeading(double* Value) {
  return Get(Value, [&] { return Receiver().GetHeading(); });
}
// The moment passes through as a bare double, with no date conversion or time zone step in this
// layer. GetLocalDateTime likewise leaves the shift to local time to the component.
HRESULT TTavGPSReceiverAX::GetUTCDateTime(double* Value) {
  return Get(Value, [&] { return Receiver().GetUTCDateTime(); });
}
HRESULT TTavGPSReceiverAX::GetLocalDateTime(double* Value) {
  return Get(Value, [&] { return Receiver().GetLocalDateTime(); });
}
HRESULT TTavGPSReceiverAX::GetMagnetic_Variation(double* Value) {
  return Get(Value, [&] { return Receiver().GetMagnetic_Variation(); });
}
// Taken as the component gives it, not worked out here from GetHeading and GetMagnetic_Variation.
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
// Goes through the ANSI conversion of Text, not Utf8Text, which is kept for texts that carry a
// path. The ownership of the returned string is as for GetLatitudeAsStr.
HRESULT TTavGPSReceiverAX::GetRawData(BSTR* Value) {
  return Text(Value, [&] { return Receiver().GetRawData(); });
}
// The result is a LONG and skips FlagOut, so it does not follow the VARIANT_BOOL convention in
// which true is -1.
HRESULT TTavGPSReceiverAX::IsFix(LONG* Value) {
  return Get(Value, [&] { return Receiver().IsFix(); });
}
HRESULT TTavGPSReceiverAX::GetMode1(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetMode1(); });
}
HRESULT TTavGPSReceiverAX::GetMode2(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetMode2(); });
}
