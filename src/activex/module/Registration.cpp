#include "activex/module/Registration.h"

#include <oleauto.h>

#include <cwchar>
#include <string>
#include <vector>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/com/Bstr.h"
#include "activex/com/ComPtr.h"
#include "activex/module/ModuleVersion.h"
#include "activex/module/RegistryEntries.h"
#include "activex/module/RegistryViews.h"
#include "activex/module/ServerModule.h"
#include "base/Win32Handles.h"

namespace {

std::wstring Directory(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

HRESULT LoadOwnLibrary(const std::wstring& path, TComPtr<ITypeLib>& library) {
  if (path.empty()) return E_FAIL;
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, library.Receive());
}

// The class's description is the coclass's help string in the type library.
std::wstring Description(ITypeLib* library) {
  TComPtr<ITypeInfo> coclass;
  TBstr help;
  if (FAILED(library->GetTypeInfoOfGuid(CLSID_TavGPSReceiverAX, coclass.Receive())) ||
      FAILED(coclass->GetDocumentation(MEMBERID_NIL, nullptr, help.Receive(), nullptr, nullptr)))
    return std::wstring();
  return help.Get() ? help.Get() : L"";
}

LSTATUS SetString(HKEY key, const std::wstring& name, const std::wstring& value) {
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()), bytes);
}

bool Write(const TRegistryEntry& e) {
  tavgps::TUniqueKey key;
  if (RegCreateKeyExW(HKEY_CLASSES_ROOT, e.Key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_WRITE, nullptr, key.Put(), nullptr) != ERROR_SUCCESS)
    return false;
  if (SetString(key.Get(), L"", e.Default) != ERROR_SUCCESS) return false;
  return e.ValueName.empty() || SetString(key.Get(), e.ValueName, e.Value) == ERROR_SUCCESS;
}

}  // namespace

HRESULT RegisterServer(HMODULE module) {
  try {
    const std::wstring path = ModuleFileName(module);
    TComPtr<ITypeLib> library;
    if (FAILED(LoadOwnLibrary(path, library))) return E_FAIL;
    std::wstring helpDir = Directory(path);
    if (FAILED(RegisterTypeLib(library.Get(), const_cast<LPOLESTR>(path.c_str()),
                               const_cast<LPOLESTR>(helpDir.c_str()))))
      return E_FAIL;
    if (!Write({TypeLibPlatformKey(kNeutralLocaleKey), path, L"", L""})) return E_FAIL;
    const std::wstring description = Description(library.Get());
    if (description.empty()) return E_FAIL;
    for (const TRegistryEntry& e : ClassRegistryEntries(path, description))
      if (!Write(e)) return E_FAIL;
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

namespace {

// RegisterTypeLib writes an Interface key for each interface of the library; UnRegisterTypeLib
// finds them only through the library's own registration, so without it they are removed here.
bool RemoveInterfaceKeys(const std::wstring& path) {
  TComPtr<ITypeLib> library;
  if (FAILED(LoadOwnLibrary(path, library))) return false;
  bool removed = true;
  for (UINT i = 0, n = library->GetTypeInfoCount(); i < n; ++i) {
    TYPEKIND kind = TKIND_MAX;
    TComPtr<ITypeInfo> info;
    if (FAILED(library->GetTypeInfoType(i, &kind)) ||
        (kind != TKIND_INTERFACE && kind != TKIND_DISPATCH) ||
        FAILED(library->GetTypeInfo(i, info.Receive())))
      continue;
    TYPEATTR* attr = nullptr;
    if (FAILED(info->GetTypeAttr(&attr))) continue;
    wchar_t guid[40] = {};
    StringFromGUID2(attr->guid, guid, 40);
    info->ReleaseTypeAttr(attr);
    const LSTATUS status =
        RegDeleteTreeW(HKEY_CLASSES_ROOT, (std::wstring(L"Interface\\") + guid).c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) removed = false;
  }
  return removed;
}

bool HasOnlySubkeys(const std::wstring& path, const std::vector<std::wstring>& allowed) {
  tavgps::TUniqueKey key;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Put()) != ERROR_SUCCESS)
    return false;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    DWORD size = 256;
    if (RegEnumKeyExW(key.Get(), i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
        ERROR_SUCCESS)
      return true;
    bool known = false;
    for (const std::wstring& a : allowed) known = known || _wcsicmp(a.c_str(), name) == 0;
    if (!known) return false;
  }
}

bool RemoveKey(const std::wstring& path) {
  const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, path.c_str());
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

// The language-neutral entry of this platform, and its locale key once no platform is left in it.
bool RemoveNeutralEntry() {
  const std::wstring localeKey = TypeLibVersionKey() + L"\\" + kNeutralLocaleKey;
  bool removed = RemoveKey(TypeLibPlatformKey(kNeutralLocaleKey));
  if (HasOnlySubkeys(localeKey, {})) removed = RemoveKey(localeKey) && removed;
  return removed;
}

// What RegisterTypeLib writes around the module's own entry (the locale key, the version's
// FLAGS and HELPDIR), once no platform's registration of this version is left under it.
bool RemoveTypeLibRemnants() {
  const std::wstring versionKey = TypeLibVersionKey();
  const std::wstring library = versionKey.substr(0, versionKey.find_last_of(L'\\'));
  bool removed = true;
  const auto remove = [&removed](const std::wstring& path) {
    if (!RemoveKey(path)) removed = false;
  };
  if (HasOnlySubkeys(versionKey + L"\\" + kLibraryLocaleKey, {}))
    remove(versionKey + L"\\" + kLibraryLocaleKey);
  if (HasOnlySubkeys(versionKey, {L"FLAGS", L"HELPDIR"})) remove(versionKey);
  if (HasOnlySubkeys(library, {})) remove(library);
  return removed;
}

}  // namespace

// A key or a type library that is already gone counts as removed; any other failure is
// reported, but only after everything else of ours has been tried. While the module of the other
// bitness is registered, only this module's own entries go: its CLSID keys (in its own registry
// view) and its platform's type library path; UnRegisterTypeLib would also delete the Interface
// keys that both share.
HRESULT UnregisterServer(HMODULE module) {
  try {
    const std::wstring path = ModuleFileName(module);
    const std::wstring clsid = L"CLSID\\" + GuidText(CLSID_TavGPSReceiverAX);
    const bool otherRegistered = OtherViewRegistersClass(clsid);
    // Ours, not RegisterTypeLib's: it goes first, so that what UnRegisterTypeLib finds beside its
    // own entry is what it found before the neutral entry existed.
    bool failed = !RemoveNeutralEntry();
    if (otherRegistered) {
      const LSTATUS status = RegDeleteKeyW(HKEY_CLASSES_ROOT, TypeLibPlatformKey().c_str());
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) failed = true;
    } else if (FAILED(UnRegisterTypeLib(LIBID_TavGPSReceiverAXControl, kModuleVersionMajor,
                                        kModuleVersionMinor, 0x0409, kModuleSysKind))) {
      TBstr registered;
      const bool gone = FAILED(QueryPathOfRegTypeLib(LIBID_TavGPSReceiverAXControl,
                                                     kModuleVersionMajor, kModuleVersionMinor,
                                                     0x0409, registered.Receive()));
      if (!gone) failed = true;
      if (gone && !RemoveInterfaceKeys(path)) failed = true;
      if (gone && !RemoveTypeLibRemnants()) failed = true;
    }
    const std::vector<TRegistryEntry> entries = ClassRegistryEntries(path, L"");
    for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
      if (otherRegistered && e->Key.rfind(clsid, 0) != 0) continue;
      const LSTATUS status = RegDeleteKeyW(HKEY_CLASSES_ROOT, e->Key.c_str());
      if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) failed = true;
    }
    return failed ? E_FAIL : S_OK;
  } catch (...) {
    return E_FAIL;
  }
}
