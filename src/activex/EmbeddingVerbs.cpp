/*
 * Lists the control's own verbs, of which there is one, Properties, marked for the container's
 * menu. An enumerator is just a reference count and a position, so Clone is a new object starting
 * at the same position.
 */
#include "activex/EmbeddingVerbs.h"

#include <cwchar>
#include <new>

#include "activex/ComObject.h"

namespace {

constexpr wchar_t PropertiesName[] = L"Properties";
constexpr ULONG VerbCount = 1;

class TVerbEnumerator final : public TRefCounted, public IEnumOLEVERB {
 public:
  explicit TVerbEnumerator(ULONG next) : next_(next) {}

  // Turns a failed allocation into an empty pointer, which Clone reports as E_OUTOFMEMORY.
  static TComPtr<IEnumOLEVERB> Make(ULONG next) {
    try {
      return TComPtr<IEnumOLEVERB>(MakeComObject<TVerbEnumerator>(next).Get());
    } catch (const std::bad_alloc&) {
      return {};
    }
  }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IEnumOLEVERB) {
      *ppv = static_cast<IEnumOLEVERB*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE Next(ULONG celt, OLEVERB* rgelt, ULONG* pceltFetched) override {
    // The count may be omitted only when at most one verb is asked for.
    if (!rgelt || (celt > 1 && !pceltFetched)) return E_POINTER;
    ULONG fetched = 0;
    while (fetched < celt && next_ < VerbCount) {
      // Includes the terminator: 11 characters, 22 bytes. The caller frees each copy with
      // CoTaskMemFree.
      const size_t bytes = sizeof PropertiesName;
      auto* name = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
      // Running out of memory ends the list early, with S_FALSE.
      if (!name) break;
      std::wmemcpy(name, PropertiesName, bytes / sizeof(wchar_t));
      rgelt[fetched] = OLEVERB{PropertiesVerb, name, 0, OLEVERBATTRIB_ONCONTAINERMENU};
      ++fetched;
      ++next_;
    }
    if (pceltFetched) *pceltFetched = fetched;
    return fetched == celt ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Skip(ULONG celt) override {
    // next_ never passes VerbCount, so this cannot wrap. Skip(3) from 0 stops at 1 and returns
    // S_FALSE.
    const ULONG left = VerbCount - next_;
    next_ += celt < left ? celt : left;
    return celt <= left ? S_OK : S_FALSE;
  }
  HRESULT STDMETHODCALLTYPE Reset() override {
    next_ = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Clone(IEnumOLEVERB** ppenum) override {
    if (!ppenum) return E_POINTER;
    *ppenum = Make(next_).Detach();
    return *ppenum ? S_OK : E_OUTOFMEMORY;
  }

 private:
  ULONG next_;
};

}  // namespace

TComPtr<IEnumOLEVERB> MakeVerbEnumerator() { return TVerbEnumerator::Make(0); }
