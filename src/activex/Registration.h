#pragma once
// Self-registration of the module: the type library and the class's registry entries under
// HKEY_CLASSES_ROOT, written in order from one table and removed in the reverse order.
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

// The class's entries, in the order they are written, for the module at modulePath; description
// is the coclass's help string.
std::vector<TRegistryEntry> ClassRegistryEntries(const std::wstring& modulePath,
                                                 const std::wstring& description);

// S_OK, or E_FAIL when any step fails (what was done before stays done).
HRESULT RegisterServer(HMODULE module);
HRESULT UnregisterServer(HMODULE module);
