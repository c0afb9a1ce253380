/*
 * Serves the signals of a satellite to automation callers as reference-counted objects. The
 * constructor makes the objects up front and Items_ keeps them, so get_Item and the enumerator
 * hand out the same objects instead of building new ones.
 */
#include "activex/control/SignalCollection.h"

#include <string>

#include "activex/com/Enumerators.h"
#include "activex/control/EntryHelpers.h"

using namespace entries;

HRESULT TSignalObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // One pointer answers all three ids, so a caller comparing IUnknown pointers sees a single
  // identity.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITavGPSSignal) {
    *ppv = static_cast<ITavGPSSignal*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT TSignalObject::get_SignalId(LONG* Value) {
  return Get(Value, [&] { return Signal_.SignalId; });
}
HRESULT TSignalObject::get_SignalToNoiseRatio(LONG* Value) {
  return Get(Value, [&] { return Signal_.SignalToNoiseRatio; });
}

TSignalCollection::TSignalCollection(const tavgps::TSatellite& satellite) {
  Items_.reserve(satellite.SignalCount());
  for (std::size_t i = 0; i < satellite.SignalCount(); ++i) {
    Items_.emplace_back(MakeComObject<TSignalObject>(satellite.SignalAt(i)).Get());
  }
}

HRESULT TSignalCollection::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITavGPSSignals) {
    *ppv = static_cast<ITavGPSSignals*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT TSignalCollection::get_Item(LONG Index, ITavGPSSignal** Value) {
  if (Value) *Value = nullptr;
  return Guarded([&] {
    // The test for less than 1 comes first, so the cast never sees a negative number. With three
    // items, 3 reads Items_[2], while 0 and 4 are refused; an empty collection refuses every
    // index.
    if (Index < 1 || static_cast<unsigned long>(Index) > Items_.size()) {
      return ReportFailure(DISP_E_BADINDEX, L"There is no signal " + std::to_wstring(Index) +
                                                L": the first is 1, the last is Count.");
    }
    if (!Value) return StoreResult<LONG>(nullptr, 0);
    return Items_[static_cast<std::size_t>(Index - 1)].CopyTo(Value);
  });
}

HRESULT TSignalCollection::get_Count(LONG* Value) {
  return Guarded([&] { return StoreResult(Value, static_cast<LONG>(Items_.size())); });
}

HRESULT TSignalCollection::get__NewEnum(IUnknown** Value) {
  // Cleared before the guarded work, so a failure while building the enumerator leaves the caller
  // null.
  if (Value) *Value = nullptr;
  return Guarded([&] {
    std::vector<TComPtr<IDispatch>> objects;
    objects.reserve(Items_.size());
    for (const TComPtr<ITavGPSSignal>& item : Items_) objects.emplace_back(item.Get());
    TComPtr<IEnumVARIANT> enumerator = MakeObjectEnumerator(std::move(objects));
    // Returning here releases the enumerator through its TComPtr; otherwise Detach passes that
    // reference to the caller.
    if (!Value) return StoreResult<LONG>(nullptr, 0);
    *Value = enumerator.Detach();
    return S_OK;
  });
}
