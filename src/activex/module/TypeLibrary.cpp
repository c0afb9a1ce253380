/*
 * Turns a GUID into a borrowed type description, loading the type library on the first miss.
 * Cached finds the GUID's index and tries the published pointer without a lock; on a miss it takes
 * the lock, and LookUp fills owned_, which keeps the references, before publishing the raw
 * pointers. Release undoes both without locking, so no other call may be running.
 */
#include "activex/module/TypeLibrary.h"

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/module/ServerModule.h"

namespace {

// The position here is the first index into owned_ and published_, so the number of entries must
// equal kTypes.
const GUID* const kCachedTypes[] = {&IID_ITavGPSReceiverAX,    &IID_ITavGPSReceiverAX2,
                                    &IID_ITavGPSSatellites,    &IID_ITavGPSSatellite,
                                    &DIID_ITavGPSReceiverAXEvents, &CLSID_TavGPSReceiverAX,
                                    &IID_ITavGPSSignals,       &IID_ITavGPSSignal};

}  // namespace

HRESULT TTypeLibrary::Load() {
  // Callers hold lock_; a failed load leaves library_ unset, so the next call tries again.
  if (library_) return S_OK;
  const std::wstring path = ModuleFileName(module_);
  if (path.empty()) return HRESULT_FROM_WIN32(GetLastError());
  return LoadTypeLibEx(path.c_str(), REGKIND_NONE, library_.Receive());
}

HRESULT TTypeLibrary::Library(TComPtr<ITypeLib>& out) {
  try {
    std::lock_guard<std::mutex> guard(lock_);
    const HRESULT hr = Load();
    if (SUCCEEDED(hr)) out = library_;
    return hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT TTypeLibrary::LookUp(std::size_t type, TView view) {
  HRESULT hr = Load();
  if (FAILED(hr)) return hr;
  TComPtr<ITypeInfo>& dispatchView = owned_[type][vDispatch];
  // May already be held from an earlier request, even one whose vtable step failed before
  // publishing.
  if (!dispatchView) {
    hr = library_->GetTypeInfoOfGuid(*kCachedTypes[type], dispatchView.Receive());
    if (FAILED(hr)) return hr;
  }
  if (view == vVtable) {
    HREFTYPE vtable = 0;
    // Index -1 asks a dual interface's dispatch view for its vtable counterpart.
    hr = dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable);
    if (FAILED(hr)) return hr;
    hr = dispatchView->GetRefTypeInfo(vtable, owned_[type][vVtable].Receive());
    if (FAILED(hr)) return hr;
  }
  published_[type][vDispatch].store(dispatchView.Get(), std::memory_order_release);
  published_[type][view].store(owned_[type][view].Get(), std::memory_order_release);
  return S_OK;
}

HRESULT TTypeLibrary::Cached(REFGUID guid, TView view, ITypeInfo*& out) {
  out = nullptr;
  std::size_t type = 0;
  while (type < kTypes && *kCachedTypes[type] != guid) ++type;
  if (type == kTypes) return TYPE_E_ELEMENTNOTFOUND;
  // Pairs with the release stores in LookUp, so a pointer seen here leads to a finished object.
  out = published_[type][view].load(std::memory_order_acquire);
  if (out) return S_OK;
  try {
    std::lock_guard<std::mutex> guard(lock_);
    // Another thread may have published it while this one waited; the lock already orders the
    // stores, so relaxed is enough.
    out = published_[type][view].load(std::memory_order_relaxed);
    if (out) return S_OK;
    const HRESULT hr = LookUp(type, view);
    if (SUCCEEDED(hr)) out = published_[type][view].load(std::memory_order_relaxed);
    return hr;
  } catch (...) {
    return E_OUTOFMEMORY;
  }
}

HRESULT TTypeLibrary::TypeInfoOf(REFGUID guid, ITypeInfo*& out) {
  return Cached(guid, vDispatch, out);
}

HRESULT TTypeLibrary::VtableInfoOf(REFIID iid, ITypeInfo*& out) {
  return Cached(iid, vVtable, out);
}

void TTypeLibrary::Release() {
  for (std::size_t type = 0; type < kTypes; ++type) {
    for (int view = 0; view < vCount; ++view) {
      published_[type][view].store(nullptr, std::memory_order_relaxed);
      owned_[type][view].Reset();
    }
  }
  library_.Reset();
}
