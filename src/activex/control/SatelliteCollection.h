#pragma once
// TSatelliteCollection: the satellites in view as an automation collection (ITavGPSSatellites),
// taken as a snapshot: later sentences never change a collection a host holds. Item 1 is the
// first satellite; For Each walks them through _NewEnum.
#include <windows.h>

#include <vector>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/com/CollectionDispatch.h"
#include "activex/com/ComObject.h"
#include "activex/com/ComPtr.h"
#include "activex/module/ModuleTypeInfo.h"
#include "base/SatelliteSky.h"

class TSatelliteCollection final
    : public TRefCounted,
      public TCollectionDispatchImpl<ITavGPSSatellites, &IID_ITavGPSSatellites, TModuleTypeInfo> {
 public:
  // One object per satellite, made now. Raises std::bad_alloc.
  explicit TSatelliteCollection(const std::vector<tavgps::TSatellite>& satellites);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  // DISP_E_BADINDEX outside 1 to Count.
  HRESULT STDMETHODCALLTYPE get_Item(LONG Index, ITavGPSSatellite** Value) override;
  HRESULT STDMETHODCALLTYPE get_Count(LONG* Value) override;
  HRESULT STDMETHODCALLTYPE get__NewEnum(IUnknown** Value) override;

 private:
  std::vector<TComPtr<ITavGPSSatellite>> Items_;
};
