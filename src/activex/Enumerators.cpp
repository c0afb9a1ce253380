/*
 * Serves COM enumeration from a private vector, through one template whose two instances differ in
 * the traits that name the interface and copy an item out. A factory moves the caller's list into
 * a new object; Next, Skip and Reset then move one position over it. The list stays as it was at
 * construction, so later changes at the source don't reach an enumerator already handed out.
 */
#include "activex/Enumerators.h"

#include "activex/ComObject.h"

namespace {

// The IEnumXXXX protocol over a fixed list; Traits copies one item out with a new reference.
template <class IEnum, class Item, class Element, class Traits>
class TEnumerator final : public TRefCounted, public IEnum {
 public:
  TEnumerator(std::vector<Item> items, size_t position = 0)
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
    // fetched may be null for a single item, since the return code alone then tells whether it
    // arrived.
    if (!out || (count > 1 && !fetched)) return E_POINTER;
    ULONG n = 0;
    while (n < count && position_ < items_.size()) out[n++] = Traits::CopyOut(items_[position_++]);
    if (fetched) *fetched = n;
    // With 2 items left, Next(5) stores 2, sets *fetched to 2 and returns S_FALSE.
    return n == count ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG count) override {
    const size_t left = items_.size() - position_;
    // Clamping to the remainder keeps position_ within the list for every count: Skip(5) with 3
    // left moves by 3 and returns S_FALSE.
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
    // Copying items_ takes a new reference to each item and may throw, which must not cross the
    // COM boundary.
    try {
      *out = MakeComObject<TEnumerator>(items_, position_).Detach();
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }

 private:
  std::vector<Item> items_;
  size_t position_;
};

struct TPointTraits {
  static REFIID Iid() { return IID_IEnumConnectionPoints; }
  static IConnectionPoint* CopyOut(const TComPtr<IConnectionPoint>& p) {
    IConnectionPoint* out = nullptr;
    // CopyTo adds the reference that the caller of Next has to release.
    p.CopyTo(&out);
    return out;
  }
};

struct TConnectionTraits {
  static REFIID Iid() { return IID_IEnumConnections; }
  static CONNECTDATA CopyOut(const TConnection& c) {
    CONNECTDATA out{};
    c.Sink.CopyTo(&out.pUnk);
    out.dwCookie = c.Cookie;
    return out;
  }
};

using TPointEnumerator =
    TEnumerator<IEnumConnectionPoints, TComPtr<IConnectionPoint>, IConnectionPoint*, TPointTraits>;
using TConnectionEnumerator =
    TEnumerator<IEnumConnections, TConnection, CONNECTDATA, TConnectionTraits>;

}  // namespace

TComPtr<IEnumConnectionPoints> MakeConnectionPointEnumerator(
    std::vector<TComPtr<IConnectionPoint>> points) {
  auto e = MakeComObject<TPointEnumerator>(std::move(points));
  // e drops its own reference on return, which leaves one with the result.
  return TComPtr<IEnumConnectionPoints>(e.Get());
}

TComPtr<IEnumConnections> MakeConnectionEnumerator(std::vector<TConnection> connections) {
  auto e = MakeComObject<TConnectionEnumerator>(std::move(connections));
  return TComPtr<IEnumConnections>(e.Get());
}
