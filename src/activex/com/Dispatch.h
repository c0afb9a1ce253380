#pragma once
// IDispatch of a dual interface, served from the interface's description in the module's type
// library (looked up once, then read without a lock): one type information (index 0),
// case-insensitive names, calls dispatched through the vtable by DISPID and kind, a put by
// reference taken as a put.
#include <windows.h>

#include <oaidl.h>

namespace dispatch {
HRESULT GetTypeInfoCount(UINT* count);
HRESULT GetTypeInfo(REFIID iid, UINT index, ITypeInfo** info);
HRESULT GetIDsOfNames(REFIID iid, REFIID riid, LPOLESTR* names, UINT count, DISPID* ids);
HRESULT Invoke(REFIID iid, void* instance, DISPID id, REFIID riid, WORD flags, DISPPARAMS* params,
               VARIANT* result, EXCEPINFO* exception, UINT* argError);
}  // namespace dispatch

// Implements IDispatch for Interface (a dual interface whose IID is *Iid).
template <class Interface, const IID* Iid>
class TDispatchImpl : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    return dispatch::GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    return dispatch::GetTypeInfo(*Iid, index, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    return dispatch::GetIDsOfNames(*Iid, riid, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* exception, UINT* argError) override {
    return dispatch::Invoke(*Iid, static_cast<Interface*>(this), id, riid, flags, params, result,
                            exception, argError);
  }
};
