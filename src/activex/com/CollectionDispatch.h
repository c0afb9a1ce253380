#pragma once
// IDispatch of a collection interface: as TDispatchImpl, and _NewEnum (DISPID_NEWENUM, a
// property get) answers a call as a method too. Wine's JScript asks for it that way to build
// an Enumerator; Windows' engines and VBScript ask for a get, which is unchanged.
#include "activex/com/Dispatch.h"

template <class Interface, const IID* Iid, class Views>
class TCollectionDispatchImpl : public TDispatchImpl<Interface, Iid, Views> {
 public:
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argError) override {
    if (id == DISPID_NEWENUM && flags == DISPATCH_METHOD) flags = DISPATCH_PROPERTYGET;
    return TDispatchImpl<Interface, Iid, Views>::Invoke(id, riid, lcid, flags, params, result,
                                                        exception, argError);
  }
};
