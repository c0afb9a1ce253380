#pragma once
// The class's registry entries under HKEY_CLASSES_ROOT, as one table in the order they are
// written (and removed in the reverse order).
#include <windows.h>

#include <string>
#include <vector>

// One registry key and the values it receives.
struct TRegistryEntry {
  std::wstring Key;  // below HKEY_CLASSES_ROOT
  std::wstring Default;
  std::wstring ValueName;  // an extra named value, when not empty
  std::wstring Value;
};

// The Control category (CATID_Control), which hosts' "insert control" lists read.
inline constexpr const wchar_t* kControlCategory = L"{40FC6ED4-2438-11CF-A3DB-080036F12502}";

// A GUID in registry form, {XXXXXXXX-...}.
std::wstring GuidText(const GUID& guid);

// The type library's entry for this module's platform under a locale key
// (TypeLib\{LIBID}\3.c\<locale>\win32 or win64), version and locale in hex. The library says
// 409, which RegisterTypeLib writes; the language-neutral "0" beside it is ours: the type-library
// marshaller asks for lcid 0, and a lookup for any other locale falls back to it.
inline constexpr const wchar_t* kLibraryLocaleKey = L"409";
inline constexpr const wchar_t* kNeutralLocaleKey = L"0";
std::wstring TypeLibVersionKey();
std::wstring TypeLibPlatformKey(const wchar_t* locale = kLibraryLocaleKey);

// The class's entries for the module at modulePath; description is the coclass's help string.
std::vector<TRegistryEntry> ClassRegistryEntries(const std::wstring& modulePath,
                                                 const std::wstring& description);
