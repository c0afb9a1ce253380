#pragma once
// TRegistryKey owns one open registry key.
#include <windows.h>

#include <string>
#include <utility>

class TRegistryKey {
 public:
  TRegistryKey() = default;
  TRegistryKey(const TRegistryKey&) = delete;
  TRegistryKey& operator=(const TRegistryKey&) = delete;
  TRegistryKey(TRegistryKey&& o) noexcept : key_(std::exchange(o.key_, nullptr)) {}
  TRegistryKey& operator=(TRegistryKey&& o) noexcept {
    std::swap(key_, o.key_);
    return *this;
  }
  ~TRegistryKey() {
    if (key_) RegCloseKey(key_);
  }

  // Creates (or opens) root\path for writing.
  static LSTATUS Create(HKEY root, const std::wstring& path, TRegistryKey& out);
  // Sets a string value; an empty name is the key's default value.
  LSTATUS SetString(const std::wstring& name, const std::wstring& value) const;

 private:
  HKEY key_ = nullptr;
};
