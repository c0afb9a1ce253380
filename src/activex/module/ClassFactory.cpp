/*
 * Creates controls on request and stops C++ exceptions at the COM boundary, turning them into
 * E_UNEXPECTED after an error box where one can be seen. References to the factory and server
 * locks are counted in Module(), not in the object.
 */
#include "activex/module/ClassFactory.h"

#include <string>

#include "activex/com/Bstr.h"
#include "activex/module/ServerModule.h"
#include "activex/control/ReceiverControl.h"

namespace {

// A host that asked Windows for no error dialogs (SetErrorMode SEM_FAILCRITICALERRORS), or one
// that runs without a visible window station, has nobody to click the box away.
bool MayShowErrorBox() {
  if (GetErrorMode() & SEM_FAILCRITICALERRORS) return false;
  USEROBJECTFLAGS flags{};
  HWINSTA station = GetProcessWindowStation();
  // If the station's flags cannot be read, the box is still allowed.
  if (station && GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr) &&
      !(flags.dwFlags & WSF_VISIBLE))
    return false;
  return true;
}

void ShowConstructionError(const std::string& message) {
  std::wstring text = AnsiToWide(message);
  // "Port busy" becomes "Port busy.", and an empty message becomes a lone full stop.
  if (text.empty() || text.back() != L'.') text += L'.';
  // The box is modal, so CreateInstance does not return until someone closes it.
  if (MayShowErrorBox()) MessageBoxW(nullptr, text.c_str(), L"DAX Error", MB_OK | MB_ICONSTOP);
}

}  // namespace

HRESULT TClassFactory::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IClassFactory) {
    *ppv = static_cast<IClassFactory*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

ULONG TClassFactory::AddRef() {
  Module().FactoryReferenced();
  // A fixed number, as the object keeps no count. Release answers 1, so a caller never sees the
  // factory reach zero.
  return 2;
}
ULONG TClassFactory::Release() {
  Module().FactoryReleased();
  return 1;
}

HRESULT TClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  try {
    // A failure returned as an HRESULT goes back unchanged and without a box; only exceptions lead
    // to the handlers below.
    return TTavGPSReceiverAX::CreateInstance(outer, riid, ppv);
  } catch (const std::exception& e) {
    try {
      // Showing the error can itself throw, for instance when memory for the text runs out; the
      // caller must still get E_UNEXPECTED.
      ShowConstructionError(e.what());
    } catch (...) {
    }
  } catch (...) {
  }
  return E_UNEXPECTED;
}

HRESULT TClassFactory::LockServer(BOOL lock) {
  Module().Lock(lock != FALSE);
  return S_OK;
}
