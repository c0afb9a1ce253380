/*
 * Opens registry keys for writing and stores string values in them, handing the system's status
 * back to the caller.
 */
#include "activex/RegistryKey.h"

LSTATUS TRegistryKey::Create(HKEY root, const std::wstring& path, TRegistryKey& out) {
  HKEY key = nullptr;
  const LSTATUS status = RegCreateKeyExW(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                         KEY_WRITE, nullptr, &key, nullptr);
  if (status == ERROR_SUCCESS) {
    TRegistryKey created;
    created.key_ = key;
    // The move swaps handles, so created closes the key that out held before; on failure out is
    // untouched.
    out = std::move(created);
  }
  return status;
}

LSTATUS TRegistryKey::SetString(const std::wstring& name, const std::wstring& value) const {
  // REG_SZ sizes are in bytes with the terminator: two characters take 6.
  const DWORD bytes = static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t));
  return RegSetValueExW(key_, name.empty() ? nullptr : name.c_str(), 0, REG_SZ,
                        reinterpret_cast<const BYTE*>(value.c_str()), bytes);
}
