#pragma once
// A host's event sink for the tests: answers the event interface (or refuses it as told), records
// every Invoke as text such as "OnLatitudeChange(I4 48, I4 7, R8 2.28, I4 1)", and returns the
// status it is told to. Lives on the stack; counts its references instead of freeing itself.
#include <windows.h>

#include <oaidl.h>

#include <functional>
#include <string>
#include <vector>

class TEventsRecorder final : public IDispatch {
 public:
  HRESULT QueryStatus = S_OK;   // what a query for the event interface answers
  HRESULT InvokeStatus = S_OK;  // what every Invoke returns
  // Runs inside Invoke, after the call was recorded (a host's handler).
  std::function<void(DISPID)> OnInvoke;
  std::vector<std::string> Calls;
  bool ProtocolOk = true;  // every Invoke was a method call by value without named arguments
  LONG References = 0;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++References); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--References); }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT*) override;

  // The calls other than OnReceive, and how many OnReceive there were.
  std::vector<std::string> CallsWithoutReceive() const;
  size_t Count(const std::string& name) const;
};

// The name of an event by its DISPID.
std::string EventName(DISPID id);
