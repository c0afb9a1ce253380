// The entries of the satellites in view and of the talkers whose sentences are accepted.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"
#include "activex/control/SatelliteCollection.h"

using namespace entries;

HRESULT TTavGPSReceiverAX::get_Talkers(BSTR* Value) {
  return Text(Value, [&] { return Receiver().Talkers(); });
}
// Conversion and setter share one Do wrapper, so a failure in either is handled in the same place.
HRESULT TTavGPSReceiverAX::put_Talkers(BSTR Value) {
  return Do([&] { Receiver().SetTalkers(BstrToAnsi(Value)); });
}
// Clears the out pointer first, so a failure while the collection is built leaves null and not an
// old value. The snapshot is taken before Value is tested.
HRESULT TTavGPSReceiverAX::get_Satellites(ITavGPSSatellites** Value) {
  if (Value) *Value = nullptr;
  return Guarded([&] {
    TComPtr<ITavGPSSatellites> satellites(
        MakeComObject<TSatelliteCollection>(Receiver().SatellitesSnapshot()).Get());
    if (!Value) return StoreResult<LONG>(nullptr, 0);
    *Value = satellites.Detach();
    return S_OK;
  });
}
HRESULT TTavGPSReceiverAX::GetSatellitesInViewCount(LONG* Value) {
  return Get(Value, [&] { return Receiver().GetSatellitesInViewCount(); });
}
