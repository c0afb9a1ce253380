#pragma once
// The module's own type library, loaded from the module's file on first use, and the type
// information of each of its interfaces, looked up once and then read without a lock.
#include <oaidl.h>
#include <windows.h>

#include <atomic>
#include <cstddef>
#include <mutex>

#include "activex/com/ComPtr.h"

class TTypeLibrary {
 public:
  explicit TTypeLibrary(HMODULE module) : module_(module) {}
  TTypeLibrary(const TTypeLibrary&) = delete;
  TTypeLibrary& operator=(const TTypeLibrary&) = delete;

  // The library itself; the status of the load when it fails.
  HRESULT Library(TComPtr<ITypeLib>& out);
  // The description of guid as the library stores it (the dispatch view of a dual interface),
  // borrowed: valid until Release. guid is one of the control's two interfaces, the satellite
  // or signal collection's or item's interface, the event interface or the class; anything else is
  // TYPE_E_ELEMENTNOTFOUND.
  HRESULT TypeInfoOf(REFGUID guid, ITypeInfo*& out);
  // The vtable view of a dual interface, on which ITypeInfo::Invoke calls the entries; borrowed.
  HRESULT VtableInfoOf(REFIID iid, ITypeInfo*& out);
  // Drops the library and the cached descriptions (at module unload, when no other thread can
  // be inside).
  void Release();

 private:
  enum TView { vDispatch, vVtable, vCount };
  static constexpr std::size_t kTypes = 8;

  // A failed lookup is not cached: the next call tries again.
  HRESULT Cached(REFGUID guid, TView view, ITypeInfo*& out);
  HRESULT LookUp(std::size_t type, TView view);
  HRESULT Load();

  HMODULE module_;
  std::mutex lock_;  // guards the load and the lookups, never a cached read
  TComPtr<ITypeLib> library_;
  TComPtr<ITypeInfo> owned_[kTypes][vCount];
  std::atomic<ITypeInfo*> published_[kTypes][vCount] = {};
};
