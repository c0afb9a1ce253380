/*
 * Loads the control's module from a path fixed at build time and calls its exports by name.
 * TAxModule keeps one library handle for its lifetime; each wrapper looks its export up again and
 * returns a fallback value when it is absent. Objects from CreateControl must be released before
 * the TAxModule is destroyed, because their code lives in that library. The free functions build
 * VARIANT arguments and collect the thread's COM error information.
 */
#include "activex/support/AutomationHarness.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "activex/support/HResultAssertions.h"

#ifndef TAVGPS_MODULE_PATH
#error TAVGPS_MODULE_PATH names the built module
#endif

std::wstring ModulePath() {
  std::string unixPath = TAVGPS_MODULE_PATH;
  // Wine maps Z: to the Unix root by default, so an absolute "/b/x.ocx" becomes "Z:\b\x.ocx".
  std::wstring path = L"Z:";
  for (char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return path;
}

std::wstring ShippedModulePath() {
  std::string unixPath = TAVGPS_SHIPPED_MODULE_PATH;
  std::wstring path = L"Z:";
  for (char c : unixPath) path += c == '/' ? L'\\' : static_cast<wchar_t>(c);
  return path;
}

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

namespace {
template <class F>
F Export(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
}  // namespace

TAxModule::TAxModule() : module_(LoadLibraryW(ModulePath().c_str())) {
  // A non-fatal failure, since gtest's fatal assertions cannot be used in a constructor.
  if (!module_) ADD_FAILURE() << "cannot load the module, error " << GetLastError();
}
TAxModule::~TAxModule() {
  if (module_) FreeLibrary(module_);
}

HRESULT TAxModule::GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) const {
  auto f = Export<HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**)>(module_, "DllGetClassObject");
  return f ? f(clsid, iid, ppv) : E_NOTIMPL;
}
HRESULT TAxModule::CanUnloadNow() const {
  auto f = Export<HRESULT(STDAPICALLTYPE*)()>(module_, "DllCanUnloadNow");
  return f ? f() : E_NOTIMPL;
}
HRESULT TAxModule::RegisterServer() const {
  auto f = Export<HRESULT(STDAPICALLTYPE*)()>(module_, "DllRegisterServer");
  return f ? f() : E_NOTIMPL;
}
HRESULT TAxModule::UnregisterServer() const {
  auto f = Export<HRESULT(STDAPICALLTYPE*)()>(module_, "DllUnregisterServer");
  return f ? f() : E_NOTIMPL;
}
LONG TAxModule::LiveObjects() const {
  auto f = Export<LONG (*)()>(module_, "TavGPSLiveObjectCount");
  // -1 keeps a missing export distinct from a true count of zero.
  return f ? f() : -1;
}

TComPtr<ITavGPSReceiverAX> TAxModule::CreateControl() const {
  TComPtr<IClassFactory> factory;
  HRESULT hr = GetClassObject(CLSID_TavGPSReceiverAX, IID_IClassFactory, factory.ReceiveVoid());
  EXPECT_HR(S_OK, hr);
  TComPtr<ITavGPSReceiverAX> control;
  // EXPECT_HR does not stop the test, so a failed factory request gets here and an empty pointer
  // is returned.
  if (factory) {
    hr = factory->CreateInstance(nullptr, IID_ITavGPSReceiverAX, control.ReceiveVoid());
    EXPECT_HR(S_OK, hr);
  }
  return control;
}

namespace {

VARIANT OfType(VARTYPE type) {
  VARIANT v;
  VariantInit(&v);
  V_VT(&v) = type;
  return v;
}

}  // namespace

VARIANT I4Variant(LONG value) {
  VARIANT v = OfType(VT_I4);
  V_I4(&v) = value;
  return v;
}

VARIANT R8Variant(double value) {
  VARIANT v = OfType(VT_R8);
  V_R8(&v) = value;
  return v;
}

VARIANT BstrVariant(BSTR value) {
  VARIANT v = OfType(VT_BSTR);
  V_BSTR(&v) = value;
  return v;
}

TErrorInfoSeen TakeErrorInfo() {
  TErrorInfoSeen seen;
  TComPtr<IErrorInfo> info;
  // With no error object set the call returns S_FALSE, which SUCCEEDED would accept.
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return seen;
  seen.Present = true;
  BSTR text = nullptr;
  if (SUCCEEDED(info->GetSource(&text)) && text) seen.Source = text;
  SysFreeString(text);
  // Cleared so that a failing GetDescription cannot leave the freed source string to be freed
  // twice.
  text = nullptr;
  if (SUCCEEDED(info->GetDescription(&text)) && text) seen.Description = text;
  SysFreeString(text);
  info->GetGUID(&seen.Guid);
  return seen;
}
