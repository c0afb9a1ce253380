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

// A GUID in registry form, {XXXXXXXX-...}.
std::wstring GuidText(const GUID& guid);

// The type library's entry for this module's platform (TypeLib\{LIBID}\3.c\409\win32 or
// win64): RegisterTypeLib writes the version in hex.
std::wstring TypeLibPlatformKey();

// The class's entries for the module at modulePath; description is the coclass's help string.
std::vector<TRegistryEntry> ClassRegistryEntries(const std::wstring& modulePath,
                                                 const std::wstring& description);
