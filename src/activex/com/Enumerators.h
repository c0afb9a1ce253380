#pragma once
// The COM enumerators the module hands out: one template of the IEnumXXX protocol over a fixed
// list, the two the connection-point interfaces use, and the one of an automation collection. Each holds its own references to what
// it enumerates.
#include <windows.h>

#include <ocidl.h>

#include <cstddef>
#include <utility>
#include <vector>

#include "activex/com/ComObject.h"
#include "activex/com/ComPtr.h"

// Next, Skip, Reset and Clone over a fixed list of items. Traits gives the interface's IID
// (`static REFIID Iid()`) and copies one item out to the caller's element (`static bool
// CopyOut(const Item&, Element&)`, with the caller's own reference or allocation); a copy that
// fails ends Next there, short of the count.
template <class IEnum, class Item, class Element, class Traits>
class TListEnumerator final : public TRefCounted, public IEnum {
 public:
  explicit TListEnumerator(std::vector<Item> items, std::size_t position = 0)
      : items_(std::move(items)), position_(position) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == Traits::Iid()) {
      *ppv = static_cast<IEnum*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE Next(ULONG count, Element* out, ULONG* fetched) override {
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && position_ < items_.size() && Traits::CopyOut(items_[position_], out[n])) {
      ++n;
      ++position_;
    }
    if (fetched) *fetched = n;
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const std::size_t left = items_.size() - position_;
    position_ += count < left ? count : left;
    return count <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    position_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnum** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    try {
      *out = MakeComObject<TListEnumerator>(items_, position_).Detach();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

  // A new enumerator at the start of `items`; throws std::bad_alloc when out of memory.
  static TComPtr<IEnum> Make(std::vector<Item> items) {
    return TComPtr<IEnum>(MakeComObject<TListEnumerator>(std::move(items)).Get());
  }

 private:
  std::vector<Item> items_;
  std::size_t position_;
};

// An enumerator of the one connection point of a container.
TComPtr<IEnumConnectionPoints> MakeConnectionPointEnumerator(
    std::vector<TComPtr<IConnectionPoint>> points);

struct TConnection {
  TComPtr<IUnknown> Sink;
  DWORD Cookie = 0;
};
// An enumerator of the connections of a connection point.
TComPtr<IEnumConnections> MakeConnectionEnumerator(std::vector<TConnection> connections);

// An enumerator of automation objects, each handed out as a VARIANT of type VT_DISPATCH: what a
// collection's _NewEnum returns for For Each.
TComPtr<IEnumVARIANT> MakeObjectEnumerator(std::vector<TComPtr<IDispatch>> objects);
