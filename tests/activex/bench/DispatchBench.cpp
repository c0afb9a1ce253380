// Late-bound property gets through the control's IDispatch, for comparing builds of the module:
//   wine DispatchBench.exe [module path] [calls] [property]
// prints the calls per second of IDispatch::Invoke(DISPATCH_PROPERTYGET) over the best of five
// rounds. The module is loaded by its path, so it needs no registration.
#include <windows.h>

#include <oaidl.h>
#include <ocidl.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "activex/TavGPSReceiverAXControl_TLB.h"

#ifndef TAVGPS_MODULE_PATH
#error TAVGPS_MODULE_PATH names the built module
#endif

namespace {

std::wstring Widen(const char* text) {
  std::wstring wide;
  // Forward slashes become backslashes, so a Unix-style path works with the loader. Each byte is
  // widened on its own, which suits plain ASCII text.
  for (; *text; ++text) wide += *text == '/' ? L'\\' : static_cast<wchar_t>(*text);
  return wide;
}

// Wine maps drive Z: to the Unix root by default, so /build/x.dll becomes Z:\build\x.dll.
std::wstring DefaultModulePath() { return L"Z:" + Widen(TAVGPS_MODULE_PATH); }

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

template <class T>
struct TRelease {
  T* p = nullptr;
  ~TRelease() {
    if (p) p->Release();
  }
};

// Returns the exit status: 0 for success, 2 when the module does not load, 3 when the control or
// property is not available and 4 when a call fails.
int Run(const std::wstring& modulePath, long calls, const std::wstring& property) {
  HMODULE module = LoadLibraryW(modulePath.c_str());
  if (!module) {
    std::fprintf(stderr, "cannot load the module, error %lu\n", GetLastError());
    return 2;
  }
  using TGetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto getClassObject = reinterpret_cast<TGetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  int status = 0;
  {
    // The inner scope releases both interfaces before FreeLibrary; a Release after the unload
    // would call into code that is gone.
    TRelease<IClassFactory> factory;
    TRelease<IDispatch> control;
    // A missing export becomes a failed HRESULT and so takes the same error path as a failed
    // creation.
    HRESULT hr = getClassObject ? getClassObject(CLSID_TavGPSReceiverAX, IID_IClassFactory,
                                                 reinterpret_cast<void**>(&factory.p))
                                : E_NOTIMPL;
    if (SUCCEEDED(hr))
      hr = factory.p->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&control.p));
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = const_cast<LPOLESTR>(property.c_str());
    // The name is resolved once, outside the timed loop, so the rate covers Invoke and the
    // handling of its result but no lookup.
    if (SUCCEEDED(hr)) hr = control.p->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    if (FAILED(hr)) {
      std::fprintf(stderr, "cannot create the control or find %ls: 0x%08lX\n", property.c_str(),
                   static_cast<unsigned long>(hr));
      status = 3;
    } else {
      double best = 0;
      for (int round = 0; round < 5 && status == 0; ++round) {
        DISPPARAMS none = {nullptr, nullptr, 0, 0};
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (long i = 0; i < calls; ++i) {
          VARIANT result;
          VariantInit(&result);
          hr = control.p->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                                 &result, nullptr, nullptr);
          // Frees what the result owns, such as the string of a text property, which would
          // otherwise leak on each call.
          VariantClear(&result);
          if (FAILED(hr)) {
            std::fprintf(stderr, "Invoke failed: 0x%08lX\n", static_cast<unsigned long>(hr));
            // A nonzero status also ends the outer loop and suppresses the printed rate, so the
            // rate of a round cut short is not reported.
            status = 4;
            break;
          }
        }
        QueryPerformanceCounter(&end);
        const double rate = static_cast<double>(calls) / Seconds(start, end);
        // Other load on the machine can only slow a round down, so the fastest one is the
        // steadiest figure for comparing builds.
        if (rate > best) best = rate;
      }
      if (status == 0)
        std::printf("%ls: %ld late-bound gets per round, best of 5: %.0f calls/s\n",
                    property.c_str(), calls, best);
    }
  }
  FreeLibrary(module);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // An empty first argument selects the default module, which lets a call count or property be
  // given without a path.
  const std::wstring modulePath = argc > 1 && argv[1][0] ? Widen(argv[1]) : DefaultModulePath();
  const long calls = argc > 2 ? std::strtol(argv[2], nullptr, 10) : 200000;
  const std::wstring property = argc > 3 ? Widen(argv[3]) : L"Delay";
  // strtol returns 0 for text that is not a number, so a count of "abc" ends here as well.
  if (calls <= 0) {
    std::fprintf(stderr, "usage: DispatchBench [module path] [calls > 0] [property]\n");
    return 1;
  }
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const int status = Run(modulePath, calls, property);
  // Run has released its COM pointers by the time it returns, as they must be before COM is shut
  // down.
  CoUninitialize();
  return status;
}
