#include "activex/com/Dispatch.h"

#include "activex/com/ComPtr.h"

namespace dispatch {

HRESULT GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT GetTypeInfo(TViewLookup dispatchView, REFIID iid, UINT index, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  ITypeInfo* found = nullptr;
  const HRESULT hr = dispatchView(iid, found);
  if (FAILED(hr)) return hr;
  *info = TComPtr<ITypeInfo>(found).Detach();
  return S_OK;
}

HRESULT GetIDsOfNames(TViewLookup dispatchView, REFIID iid, REFIID riid, LPOLESTR* names,
                      UINT count, DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ITypeInfo* info = nullptr;
  const HRESULT hr = dispatchView(iid, info);
  if (FAILED(hr)) return hr;
  return info->GetIDsOfNames(names, count, ids);
}

namespace {

// Error information left by a failing entry, for callers whose runtime did not copy it.
void FillException(EXCEPINFO& exception) {
  TComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return;
  info->GetSource(&exception.bstrSource);
  info->GetDescription(&exception.bstrDescription);
  info->GetHelpFile(&exception.bstrHelpFile);
  info->GetHelpContext(&exception.dwHelpContext);
}

}  // namespace

HRESULT Invoke(TViewLookup vtableView, REFIID iid, void* instance, DISPID id, REFIID riid,
               WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
               UINT* argError) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // OLEAUT32 reads the arrays as the counts say, unchecked: a caller's inconsistent record would
  // crash it. No record is no argument; whether the member needs some, the type info judges.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if ((params->cArgs > 0 && !params->rgvarg) ||
      (params->cNamedArgs > 0 && !params->rgdispidNamedArgs) ||
      params->cNamedArgs > params->cArgs)
    return E_INVALIDARG;
  if (flags & DISPATCH_PROPERTYPUTREF)
    flags = static_cast<WORD>((flags & ~DISPATCH_PROPERTYPUTREF) | DISPATCH_PROPERTYPUT);
  ITypeInfo* vtable = nullptr;
  HRESULT hr = vtableView(iid, vtable);
  if (FAILED(hr)) return hr;
  if (exception) *exception = EXCEPINFO{};
  hr = vtable->Invoke(instance, id, flags, params, result, exception, argError);
  if (hr == DISP_E_EXCEPTION && exception && !exception->bstrDescription) FillException(*exception);
  return hr;
}

}  // namespace dispatch
