#pragma once
// The class's registry entries under HKEY_CLASSES_ROOT, as one table in the order they are
// written (and removed in the reverse order).
#include <string>
#include <vector>

// One registry key and the values it receives.
struct TRegistryEntry {
  std::wstring Key;  // below HKEY_CLASSES_ROOT
  std::wstring Default;
  std::wstring ValueName;  // an extra named value, when not empty
  std::wstring Value;
};

// The class's entries for the module at modulePath; description is the coclass's help string.
std::vector<TRegistryEntry> ClassRegistryEntries(const std::wstring& modulePath,
                                                 const std::wstring& description);
