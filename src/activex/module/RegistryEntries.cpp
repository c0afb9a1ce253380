/*
 * Builds the names and values of the class's registration as plain strings and writes nothing to
 * the registry itself. Registering and unregistering both call these functions, so they derive the
 * same key names. RegisterServer walks the table forwards and UnregisterServer backwards, so a
 * parent key must stand before its subkeys: RegDeleteKeyW refuses a key that still has subkeys.
 */
#include "activex/module/RegistryEntries.h"

#include <windows.h>

#include <objbase.h>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/module/MiscStatus.h"
#include "activex/module/ModuleVersion.h"
#include "activex/module/ProgId.h"
#include "activex/module/RegistryViews.h"

std::wstring GuidText(const GUID& guid) {
  wchar_t text[40] = {};
  // The braced form takes 38 characters and a terminator, so 40 is enough.
  StringFromGUID2(guid, text, 40);
  return text;
}

std::wstring TypeLibVersionKey() {
  wchar_t version[16] = {};
  // Hexadecimal, as RegisterTypeLib names its version keys: a minor version of 12 becomes c.
  wsprintfW(version, L"%x.%x", kModuleVersionMajor, kModuleVersionMinor);
  return L"TypeLib\\" + GuidText(LIBID_TavGPSReceiverAXControl) + L"\\" + version;
}

std::wstring TypeLibPlatformKey(const wchar_t* locale) {
  return TypeLibVersionKey() + L"\\" + locale + L"\\" +
         (kModuleSysKind == SYS_WIN64 ? L"win64" : L"win32");
}

namespace {

// A path with a blank is registered in its 8.3 form, which older hosts parse without quotes.
std::wstring InprocPath(const std::wstring& path) {
  if (path.find(L' ') == std::wstring::npos) return path;
  // The sizing call counts the terminator, a successful second call does not: a short form of 20
  // characters gives n = 21 and written = 20. So written >= n means the result did not fit, and
  // the path is used as given.
  const DWORD n = GetShortPathNameW(path.c_str(), nullptr, 0);
  if (n == 0) return path;
  std::wstring shortPath(n, L'\0');
  const DWORD written = GetShortPathNameW(path.c_str(), shortPath.data(), n);
  if (written == 0 || written >= n) return path;
  shortPath.resize(written);
  return shortPath;
}

}  // namespace

std::vector<TRegistryEntry> ClassRegistryEntries(const std::wstring& modulePath,
                                                 const std::wstring& description) {
  const std::wstring clsid = L"CLSID\\" + GuidText(CLSID_TavGPSReceiverAX);
  const std::wstring progId = kProgID;
  // Unregistration passes an empty description, since it reads only the keys. Version is decimal
  // here, unlike the type library key: minor version 12 reads 12, not c.
  return {
      {clsid, description, L"", L""},
      {clsid + L"\\InprocServer32", InprocPath(modulePath), L"ThreadingModel", L"Apartment"},
      {progId, description, L"", L""},
      {progId + L"\\Clsid", GuidText(CLSID_TavGPSReceiverAX), L"", L""},
      {clsid + L"\\ProgID", progId, L"", L""},
      // The ProgID carries no version, so it is its own version-independent form.
      {clsid + L"\\VersionIndependentProgID", progId, L"", L""},
      {clsid + L"\\Version",
       std::to_wstring(kModuleVersionMajor) + L"." + std::to_wstring(kModuleVersionMinor), L"",
       L""},
      {clsid + L"\\TypeLib", GuidText(LIBID_TavGPSReceiverAXControl), L"", L""},
      {clsid + L"\\MiscStatus", L"0", L"", L""},
      {clsid + L"\\MiscStatus\\1", std::to_wstring(kControlMiscStatus), L"", L""},
      {clsid + L"\\ToolboxBitmap32", modulePath + L",1", L"", L""},
      {clsid + L"\\Control", L"", L"", L""},
      // Only the Control category: the class is not marked safe for scripting or for
      // initialisation, since it opens ports and writes files.
      {clsid + L"\\Implemented Categories", L"", L"", L""},
      {clsid + L"\\Implemented Categories\\" + kControlCategory, L"", L"", L""},
      {clsid + L"\\Verb", L"", L"", L""},
      {clsid + L"\\Verb\\0", L"Properties,0,2", L"", L""},
  };
}
