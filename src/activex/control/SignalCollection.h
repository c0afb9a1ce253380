#pragma once
// The signals of one satellite as an automation collection (ITavGPSSignals) of ITavGPSSignal
// items, copied from the satellite, so it never changes after it was made. Item 1 is the
// signal of the lowest id; For Each walks them through _NewEnum.
#include <windows.h>

#include <vector>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/com/CollectionDispatch.h"
#include "activex/com/ComObject.h"
#include "activex/com/ComPtr.h"
#include "activex/com/Dispatch.h"
#include "activex/module/ModuleTypeInfo.h"
#include "base/SatelliteSky.h"

class TSignalObject final
    : public TRefCounted,
      public TDispatchImpl<ITavGPSSignal, &IID_ITavGPSSignal, TModuleTypeInfo> {
 public:
  explicit TSignalObject(const tavgps::TSignal& signal) : Signal_(signal) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE get_SignalId(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE get_SignalToNoiseRatio(LONG* Value) override;

 private:
  const tavgps::TSignal Signal_;
};

class TSignalCollection final
    : public TRefCounted,
      public TCollectionDispatchImpl<ITavGPSSignals, &IID_ITavGPSSignals, TModuleTypeInfo> {
 public:
  // One object per signal, made now. Raises std::bad_alloc.
  explicit TSignalCollection(const tavgps::TSatellite& satellite);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  // DISP_E_BADINDEX outside 1 to Count.
  HRESULT STDMETHODCALLTYPE get_Item(LONG Index, ITavGPSSignal** Value) override;
  HRESULT STDMETHODCALLTYPE get_Count(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** Value) override;

 private:
  std::vector<TComPtr<ITavGPSSignal>> Items_;
};
