#pragma once
// Loads the test build of the module (TavGPSReceiverAXControl_test.ocx) by its path (no registration needed) and
// creates controls through its own class factory, as the COM runtime would.
#include <windows.h>

#include <ocidl.h>

#include <string>

#include "activex/com/ComPtr.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"

// The test build of the module in Windows form (the build passes its Unix path).
std::wstring ModulePath();
// The module as it ships, without the test-only exports.
std::wstring ShippedModulePath();

// "0x8000FFFF": an HRESULT as failure messages show it.
std::string Hex(HRESULT hr);

// Arguments for IDispatch::Invoke. The BSTR is the caller's still: it frees it, or VariantClear
// does.
VARIANT I4Variant(LONG value);
VARIANT R8Variant(double value);
VARIANT BstrVariant(BSTR value);

class TAxModule {
 public:
  TAxModule();
  ~TAxModule();
  TAxModule(const TAxModule&) = delete;
  TAxModule& operator=(const TAxModule&) = delete;

  HMODULE Handle() const { return module_; }
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** ppv) const;
  HRESULT CanUnloadNow() const;
  HRESULT RegisterServer() const;
  HRESULT UnregisterServer() const;
  // The module's COM objects alive now (a test-only export).
  LONG LiveObjects() const;
  // A new control, asked for ITavGPSReceiverAX; fails the test when it cannot be made.
  TComPtr<ITavGPSReceiverAX> CreateControl() const;

 private:
  HMODULE module_ = nullptr;
};

// Initialises COM (apartment) for the thread for the life of the object.
class TComApartment {
 public:
  TComApartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~TComApartment() { CoUninitialize(); }
  TComApartment(const TComApartment&) = delete;
  TComApartment& operator=(const TComApartment&) = delete;
};

// The thread's error information now (and clears it): source, description and GUID.
struct TErrorInfoSeen {
  bool Present = false;
  std::wstring Source;
  std::wstring Description;
  GUID Guid = GUID_NULL;
};
TErrorInfoSeen TakeErrorInfo();
