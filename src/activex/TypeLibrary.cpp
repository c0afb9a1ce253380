/*
 * Loads the module's type library on first use and answers lookups of type descriptions from the
 * cached copy. Lookups go through Library, which holds the lock while it loads and copies the
 * pointer.
 */
#include "activex/TypeLibrary.h"

#include "activex/ServerModule.h"

HRESULT TTypeLibrary::Load() {
  // A failed load leaves library_ null, so the next call tries again.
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

HRESULT TTypeLibrary::TypeInfoOf(REFGUID guid, TComPtr<ITypeInfo>& out) {
  TComPtr<ITypeLib> library;
  HRESULT hr = Library(library);
  if (FAILED(hr)) return hr;
  return library->GetTypeInfoOfGuid(guid, out.Receive());
}

HRESULT TTypeLibrary::VtableInfoOf(REFIID iid, TComPtr<ITypeInfo>& out) {
  TComPtr<ITypeInfo> dispatchView;
  HRESULT hr = TypeInfoOf(iid, dispatchView);
  if (FAILED(hr)) return hr;
  HREFTYPE vtable = 0;
  // Index -1 asks a dual interface's dispatch description for its vtable counterpart, which
  // GetRefTypeInfo then resolves.
  hr = dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &vtable);
  if (FAILED(hr)) return hr;
  return dispatchView->GetRefTypeInfo(vtable, out.Receive());
}

void TTypeLibrary::Release() { library_.Reset(); }
