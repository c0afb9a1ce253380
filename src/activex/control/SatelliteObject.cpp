/*
 * Serves a satellite's values to Automation hosts from the copy taken when the object was made, so
 * nothing here goes back to the receiver. Simple values pass through the Get and Text helpers,
 * while get_Signals builds a further object from the same copy.
 */
#include "activex/control/SatelliteObject.h"

#include <string>

#include "activex/control/EntryHelpers.h"
#include "activex/control/SignalCollection.h"

using namespace entries;

HRESULT TSatelliteObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITavGPSSatellite) {
    *ppv = static_cast<ITavGPSSatellite*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT TSatelliteObject::get_PseudoRandomCode(LONG* Value) {
  return Get(Value, [&] { return Satellite_.PseudoRandomCode; });
}
HRESULT TSatelliteObject::get_Elevation(LONG* Value) {
  return Get(Value, [&] { return Satellite_.Elevation; });
}
HRESULT TSatelliteObject::get_Azimuth(LONG* Value) {
  return Get(Value, [&] { return Satellite_.Azimuth; });
}
HRESULT TSatelliteObject::get_SignalToNoiseRatio(LONG* Value) {
  return Get(Value, [&] { return Satellite_.SignalToNoiseRatio; });
}
HRESULT TSatelliteObject::get_Used(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Satellite_.Used); });
}
HRESULT TSatelliteObject::get_Talker(BSTR* Value) {
  return Text(Value, [&] { return std::string(Satellite_.TalkerId()); });
}
HRESULT TSatelliteObject::get_System(BSTR* Value) {
  return Text(Value, [&] { return std::string(tavgps::SystemName(Satellite_.System)); });
}
HRESULT TSatelliteObject::get_SatelliteNumber(LONG* Value) {
  return Get(Value, [&] { return Satellite_.SatelliteNumber; });
}
HRESULT TSatelliteObject::get_Signals(ITavGPSSignals** Value) {
  if (Value) *Value = nullptr;
  return Guarded([&] {
    // The pointer from Get() is only borrowed from a temporary that ends with this statement, so
    // signals takes a reference of its own.
    TComPtr<ITavGPSSignals> signals(MakeComObject<TSignalCollection>(Satellite_).Get());
    // Without a place for the result, signals releases the new collection on return and
    // StoreResult supplies the return code.
    if (!Value) return StoreResult<LONG>(nullptr, 0);
    *Value = signals.Detach();
    return S_OK;
  });
}
