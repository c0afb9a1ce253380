#pragma once
// How the automation entries of the control are written: each converts its arguments, calls one
// operation or setting of the receiver component and converts the result, all inside the error
// trap. Private to control/.
#include <windows.h>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/com/Bstr.h"
#include "activex/com/Conversions.h"
#include "activex/com/ErrorTrap.h"
#include "receiver/TavGPSReceiverX.h"

namespace entries {

using tavgps::TBaudRate;
using tavgps::TCardinalPoint;
using tavgps::TCommPort;
using tavgps::TDataWidth;
using tavgps::TDMSAngle;
using tavgps::TDMSPoint;
using tavgps::TParityBits;
using tavgps::TStopBits;
using tavgps::TTavGPSReceiverX;

// An entry whose result comes from fn().
template <class T, class Fn>
HRESULT Get(T* result, Fn&& fn) {
  return Guarded([&] { return StoreResult(result, fn()); });
}

// An entry without result.
template <class Fn>
HRESULT Do(Fn&& fn) {
  return Guarded([&] {
    fn();
    return S_OK;
  });
}

// An entry whose result is text: the location holds null until the text is there.
template <class Fn>
HRESULT Text(BSTR* result, Fn&& fn) {
  if (result) *result = nullptr;
  return Guarded([&] {
    TBstr text = TBstr::FromAnsi(fn());
    if (!result) return StoreResult(result, nullptr);
    *result = text.Detach();
    return S_OK;
  });
}

// As Text, for the component's texts that are UTF-8 on Windows (those that carry a path), so a
// name outside the thread's code page arrives whole.
template <class Fn>
HRESULT Utf8Text(BSTR* result, Fn&& fn) {
  if (result) *result = nullptr;
  return Guarded([&] {
    TBstr text = TBstr::FromUtf8(fn());
    if (!result) return StoreResult(result, nullptr);
    *result = text.Detach();
    return S_OK;
  });
}

// The four in-out arguments of a degree/minute/second angle, written only when all are present.
inline HRESULT StoreAngle(const TDMSAngle& a, LONG* degree, LONG* minute, double* second,
                   TxCardinalPoint* direction) {
  if (!degree || !minute || !second || !direction) return StoreResult<LONG>(nullptr, 0);
  *degree = a.Degree;
  *minute = a.Minute;
  *second = a.Second;
  *direction = OrdinalOut<TxCardinalPoint>(a.Direction);
  return S_OK;
}

inline TDMSAngle CurrentLatitude(const TTavGPSReceiverX& r) {
  return {r.GetLatitudeDegree(), r.GetLatitudeMinute(), r.GetLatitudeSecond(),
          r.GetLatitudeDirection()};
}
inline TDMSAngle CurrentLongitude(const TTavGPSReceiverX& r) {
  return {r.GetLongitudeDegree(), r.GetLongitudeMinute(), r.GetLongitudeSecond(),
          r.GetLongitudeDirection()};
}

inline TDMSPoint PointIn(LONG latDegree, LONG latMinute, double latSecond, TxCardinalPoint latDirection,
                  LONG lonDegree, LONG lonMinute, double lonSecond, TxCardinalPoint lonDirection) {
  return {AngleIn(latDegree, latMinute, latSecond, latDirection),
          AngleIn(lonDegree, lonMinute, lonSecond, lonDirection)};
}

}  // namespace entries
