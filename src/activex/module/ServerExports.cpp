// The module's exported entry points (by plain name, see TavGPSReceiverAXControl.def).
#include <windows.h>

#include "activex/module/ClassFactory.h"
#include "activex/module/Registration.h"
#include "activex/module/ServerModule.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "serial/BoundedCall.h"

namespace {
TClassFactory factory;
}

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // At process exit oleaut32 may already be gone: the cached library is released only when the
  // module is unloaded by FreeLibrary.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) Module().TypeLibrary().Release();
  return TRUE;
}

HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (rclsid != CLSID_TavGPSReceiverAX) return CLASS_E_CLASSNOTAVAILABLE;
  return factory.QueryInterface(riid, ppv);
}

// A name lookup given up at its deadline still runs this module's code until the resolver answers.
HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return Module().CanUnload() && tavgps::BoundedCallsRunning() == 0 ? S_OK : S_FALSE;
}

HRESULT STDAPICALLTYPE DllRegisterServer() { return RegisterServer(Module().Handle()); }

HRESULT STDAPICALLTYPE DllUnregisterServer() { return UnregisterServer(Module().Handle()); }

}  // extern "C"
