/*
 * Registers and unregisters the control: its type library through OLE Automation and its class
 * keys from one table of entries. Registration loads the library from the module's own file,
 * registers it, reads the class description out of it and then writes the table from top to
 * bottom. Unregistration first asks whether the other registry view still has the class, and that
 * answer decides how much of the type library and of the table is removed. Both stop at the first
 * failure and turn exceptions into E_FAIL.
 */
#include "activex/Registration.h"

#include <oleauto.h>

#include "activex/ComPtr.h"
#include "activex/RegistryKey.h"
#include "activex/RegistryViews.h"
#include "activex/ServerModule.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"

namespace {

// OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT | ACTIVATEWHENVISIBLE |
// SETCLIENTSITEFIRST
constexpr DWORD kMiscStatus = 0x20191;
// UnregisterServer repeats this version in hexadecimal within a literal, as 3.c for 3.12, so the
// two must change together.
constexpr WORD kMajorVersion = 3;
constexpr WORD kMinorVersion = 12;

// A GUID in braces takes 38 characters and a terminator, so 40 are enough.
std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

// A path with a blank is registered in its 8.3 form, which older hosts parse without quotes.
std::wstring InprocPath(const std::wstring& path) {
  if (path.find(L' ') == std::wstring::npos) return path;
  const DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
  // Without a short name the long path is registered as it is.
  if (n == 0) return path;
  std::wstring shortPath(n, L'\0');
  const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), n);
  // The sizing call counts the terminator and this one doesn't: a buffer of 20 gives 19 on
  // success. A result of n or more means the path no longer fitted.
  if (written == 0 || written >= n) return path;
  shortPath.resize(written);
  return shortPath;
}

std::wstring Directory(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

HRESULT LoadOwnLibrary(const std::wstring& path, TComPtr<ITypeLib>& library) {
  if (path.empty()) return E_FAIL;
  // REGKIND_NONE loads the library without registering it, which is left to RegisterServer.
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Receive());
}

// The class's description is the coclass's help string in the type library.
std::wstring Description(ITypeLib* library) {
  TComPtr<ITypeInfo> coclass;
  BSTR help = nullptr;
  // A failed lookup gives an empty text, which RegisterServer treats as an error.
  if (FAILED(library->GetTypeInfoOfGuid(CLSID_TavGPSReceiverAX, coclass.Receive())) ||
      FAILED(coclass->GetDocumentation(MEMBERID_NIL, nullptr, &help, nullptr, nullptr)))
    return std::wstring();
  std::wstring text = help ? help : L"";
  SysFreeString(help);
  return text;
}

}  // namespace

std::vector<TRegistryEntry> ClassRegistryEntries(const std::wstring& modulePath,
                                                 const std::wstring& description) {
  const std::wstring clsid = L"CLSID\\" + GuidText(CLSID_TavGPSReceiverAX);
  const std::wstring progId = kProgID;
  // Each parent key must stand before its subkeys, because removal walks the table backwards and
  // RegDeleteKeyW refuses a key that still has subkeys. Numbers are stored as decimal text, so the
  // status 0x20191 is written as 131473.
  return {
      {clsid, description, L"", L""},
      {clsid + L"\\InprocServer32", InprocPath(modulePath), L"ThreadingModel", L"Apartment"},
      {progId, description, L"", L""},
      {progId + L"\\Clsid", GuidText(CLSID_TavGPSReceiverAX), L"", L""},
      {clsid + L"\\ProgID", progId, L"", L""},
      {clsid + L"\\Version", std::to_wstring(kMajorVersion) + L"." + std::to_wstring(kMinorVersion),
       L"", L""},
      {clsid + L"\\TypeLib", GuidText(LIBID_TavGPSReceiverAXControl), L"", L""},
      {clsid + L"\\MiscStatus", L"0", L"", L""},
      {clsid + L"\\MiscStatus\\1", std::to_wstring(kMiscStatus), L"", L""},
      {clsid + L"\\ToolboxBitmap32", modulePath + L",1", L"", L""},
      {clsid + L"\\Control", L"", L"", L""},
      {clsid + L"\\Verb", L"", L"", L""},
      {clsid + L"\\Verb\\0", L"Properties,0,2", L"", L""},
  };
}

HRESULT RegisterServer(HMODULE module) {
  try {
    const std::wstring path = ModuleFileName(module);
    TComPtr<ITypeLib> library;
    if (FAILED(LoadOwnLibrary(path, library))) return E_FAIL;
    std::wstring helpDir = Directory(path);
    if (FAILED(RegisterTypeLib(library.Get(), const_cast<LPOLESTR>(path.c_str()),
                               const_cast<LPOLESTR>(helpDir.c_str()))))
      return E_FAIL;
    const std::wstring description = Description(library.Get());
    if (description.empty()) return E_FAIL;
    for (const TRegistryEntry& e : ClassRegistryEntries(path, description)) {
      TRegistryKey key;
      // An existing key is opened rather than refused, so registering again rewrites the values in
      // place.
      if (TRegistryKey::Create(HKEY_CLASSES_ROOT, e.Key, key) != ERROR_SUCCESS) return E_FAIL;
      if (key.SetString(L"", e.Default) != ERROR_SUCCESS) return E_FAIL;
      if (!e.ValueName.empty() && key.SetString(e.ValueName, e.Value) != ERROR_SUCCESS)
        return E_FAIL;
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

// A key that is already gone counts as removed. While the module of the other bitness is
// registered, only this module's own entries go: its CLSID keys (in its own registry view) and its
// platform's type library path; UnRegisterTypeLib would also delete the shared Interface keys.
HRESULT UnregisterServer(HMODULE module) {
  try {
    const std::wstring clsid = L"CLSID\\" + GuidText(CLSID_TavGPSReceiverAX);
    const bool otherRegistered = OtherViewRegistersClass(clsid);
    if (otherRegistered) {
      // The registry spells a type library's version and locale in hexadecimal, hence c for minor
      // version 12 and 409 for 0x0409.
      const std::wstring platform = L"TypeLib\\" + GuidText(LIBID_TavGPSReceiverAXControl) +
                                    L"\\3.c\\409\\" +
                                    (kModuleSysKind == SYS_WIN64 ? L"win64" : L"win32");
      const LSTATUS status = RegDeleteKeyW(HKEY_CLASSES_ROOT, platform.c_str());
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return E_FAIL;
    } else if (FAILED(UnRegisterTypeLib(LIBID_TavGPSReceiverAXControl, kMajorVersion,
                                        kMinorVersion, 0x0409, kModuleSysKind))) {
      return E_FAIL;
    }
    // Removal uses just the keys of the table, so the description can stay empty.
    const std::vector<TRegistryEntry> entries = ClassRegistryEntries(ModuleFileName(module), L"");
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      // rfind with position 0 is a prefix test. It keeps the ProgID entries, which both modules
      // share, while the other one is registered.
      if (otherRegistered && e->Key.rfind(clsid, 0) != 0) continue;
      const LSTATUS status = RegDeleteKeyW(HKEY_CLASSES_ROOT, e->Key.c_str());
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return E_FAIL;
    }
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
