#pragma once
// The host's sink for the control's event interface: prints every event with its arguments,
// each with its unit (positions with hemisphere letters), one line each, and tells the window.
#include <windows.h>
#include <oaidl.h>

#include <functional>
#include <string>

// The line printed for an event; arguments as they arrive (last first). Empty for an unknown
// DISPID.
std::wstring EventLine(DISPID id, const DISPPARAMS* params);

class TEventPrinter final : public IDispatch {
 public:
  // onEvent: called after each event is printed, with its DISPID.
  TEventPrinter(REFIID events, std::function<void(DISPID)> onEvent);

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                                   EXCEPINFO*, UINT*) override;

 private:
  IID events_;
  std::function<void(DISPID)> onEvent_;
  ULONG refs_ = 0;  // lives on main's stack, longer than its connection
};
