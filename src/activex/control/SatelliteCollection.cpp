/*
 * Turns a list of satellites into counted objects once, in the constructor, and afterwards only
 * hands out references to them. Item, Count and the enumerator all read the same Items_, which no
 * method changes, so they agree for the life of the collection.
 */
#include "activex/control/SatelliteCollection.h"

#include <string>

#include "activex/com/Enumerators.h"
#include "activex/com/ErrorTrap.h"
#include "activex/control/SatelliteObject.h"

TSatelliteCollection::TSatelliteCollection(const std::vector<tavgps::TSatellite>& satellites) {
  Items_.reserve(satellites.size());
  for (const tavgps::TSatellite& s : satellites) {
    Items_.emplace_back(MakeComObject<TSatelliteObject>(s).Get());
  }
}

HRESULT TSatelliteCollection::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITavGPSSatellites) {
    *ppv = static_cast<ITavGPSSatellites*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

// Items are shared, not copied: each is immutable, and a host comparing Item(1) with Item(1)
// sees one object.
HRESULT TSatelliteCollection::get_Item(LONG Index, ITavGPSSatellite** Value) {
  if (Value) *Value = nullptr;
  return Guarded([&] {
    // With three satellites, 0 and 4 are refused and 3 reads Items_[2]. In an empty collection
    // every index fails.
    if (Index < 1 || static_cast<unsigned long>(Index) > Items_.size()) {
      return ReportFailure(DISP_E_BADINDEX, L"There is no satellite " + std::to_wstring(Index) +
                                                L": the first is 1, the last is Count.");
    }
    if (!Value) return StoreResult<LONG>(nullptr, 0);
    return Items_[static_cast<std::size_t>(Index - 1)].CopyTo(Value);
  });
}

HRESULT TSatelliteCollection::get_Count(LONG* Value) {
  return Guarded([&] { return StoreResult(Value, static_cast<LONG>(Items_.size())); });
}

HRESULT TSatelliteCollection::get__NewEnum(IUnknown** Value) {
  if (Value) *Value = nullptr;
  return Guarded([&] {
    std::vector<TComPtr<IDispatch>> objects;
    objects.reserve(Items_.size());
    // Copies references, not satellites, so the enumerator's list yields the same objects as Item.
    for (const TComPtr<ITavGPSSatellite>& item : Items_) objects.emplace_back(item.Get());
    TComPtr<IEnumVARIANT> enumerator = MakeObjectEnumerator(std::move(objects));
    // Returning here lets the smart pointer release the unused enumerator; Detach below gives its
    // reference to the caller instead.
    if (!Value) return StoreResult<LONG>(nullptr, 0);
    *Value = enumerator.Detach();
    return S_OK;
  });
}
