#pragma once
// IDispatch of a dual interface, served from the interface's description in a type library:
// one type information (index 0), case-insensitive names, calls dispatched through the vtable by
// DISPID and kind, a put by reference taken as a put.
#include <windows.h>

#include <oaidl.h>

namespace dispatch {
// Finds the dispatch or the vtable view of iid; the result is borrowed, and the lookup is meant
// to be cheap (no lock once found): it runs on every call.
using TViewLookup = HRESULT (*)(REFIID iid, ITypeInfo*& view);

HRESULT GetTypeInfoCount(UINT* count);
HRESULT GetTypeInfo(TViewLookup dispatchView, REFIID iid, UINT index, ITypeInfo** info);
HRESULT GetIDsOfNames(TViewLookup dispatchView, REFIID iid, REFIID riid, LPOLESTR* names,
                      UINT count, DISPID* ids);
HRESULT Invoke(TViewLookup vtableView, REFIID iid, void* instance, DISPID id, REFIID riid,
               WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
               UINT* argError);
}  // namespace dispatch

// Implements IDispatch for Interface (a dual interface whose IID is *Iid); Views has static
// DispatchView and VtableView of the shape of dispatch::TViewLookup.
template <class Interface, const IID* Iid, class Views>
class TDispatchImpl : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return dispatch::GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    return dispatch::GetTypeInfo(&Views::DispatchView, *Iid, index, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    return dispatch::GetIDsOfNames(&Views::DispatchView, *Iid, riid, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
    return dispatch::Invoke(&Views::VtableView, *Iid, static_cast<Interface*>(this), id, riid,
                            flags, params, result, exception, argError);
  }
};
