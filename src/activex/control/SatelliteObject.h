#pragma once
// TSatelliteObject: one satellite in view as an automation object (ITavGPSSatellite), holding its
// own copy of the satellite, so it never changes after it was made.
#include <windows.h>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/com/ComObject.h"
#include "activex/com/Dispatch.h"
#include "activex/module/ModuleTypeInfo.h"
#include "base/SatelliteSky.h"

class TSatelliteObject final
    : public TRefCounted,
      public TDispatchImpl<ITavGPSSatellite, &IID_ITavGPSSatellite, TModuleTypeInfo> {
 public:
  explicit TSatelliteObject(const tavgps::TSatellite& satellite) : Satellite_(satellite) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE get_PseudoRandomCode(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE get_Elevation(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE get_Azimuth(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE get_SignalToNoiseRatio(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE get_Used(VARIANT_BOOL* Value) override;
  HRESULT STDMETHODCALLTYPE get_Talker(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE get_System(BSTR* Value) override;
  HRESULT STDMETHODCALLTYPE get_SatelliteNumber(LONG* Value) override;
  // A new collection each time, of the signals as they were when the satellite was taken.
  HRESULT STDMETHODCALLTYPE get_Signals(ITavGPSSignals** Value) override;

 private:
  const tavgps::TSatellite Satellite_;
};
