#pragma once
// The module's own type library, loaded once from the module's file and kept for its lifetime.
#include <oaidl.h>
#include <windows.h>

#include <mutex>

#include "activex/ComPtr.h"

class TTypeLibrary {
 public:
  explicit TTypeLibrary(HMODULE module) : module_(module) {}
  TTypeLibrary(const TTypeLibrary&) = delete;
  TTypeLibrary& operator=(const TTypeLibrary&) = delete;

  // The library itself; the status of the load when it fails.
  HRESULT Library(TComPtr<ITypeLib>& out);
  // The description of guid as the library stores it (the dispatch view of a dual interface).
  HRESULT TypeInfoOf(REFGUID guid, TComPtr<ITypeInfo>& out);
  // The vtable view of a dual interface, on which ITypeInfo::Invoke calls the entries.
  HRESULT VtableInfoOf(REFIID iid, TComPtr<ITypeInfo>& out);
  // Drops the cached library (at module unload, when no other thread can be inside).
  void Release();

 private:
  HRESULT Load();

  HMODULE module_;
  std::mutex lock_;
  TComPtr<ITypeLib> library_;
};
