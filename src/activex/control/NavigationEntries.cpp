// The entries that read the navigation record (RMB, BWC) and the beacon record (MSS).
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"

using namespace entries;

// The lambda returns by value, so the waypoint name is copied out of the record before it is
// converted to a BSTR.
HRESULT TTavGPSReceiverAX::GetOriginWaypoint(BSTR* Value) {
  return Text(Value, [&] { return Receiver().Navigation().OriginWaypoint; });
}
HRESULT TTavGPSReceiverAX::GetDestinationWaypoint(BSTR* Value) {
  return Text(Value, [&] { return Receiver().Navigation().DestinationWaypoint; });
}
// The number is handed out in the unit the record holds; a caller needing another unit can use the
// conversion entries.
HRESULT TTavGPSReceiverAX::GetDestinationRange(double* Value) {
  return Get(Value, [&] { return Receiver().Navigation().DestinationRange; });
}
HRESULT TTavGPSReceiverAX::GetDestinationBearing(double* Value) {
  return Get(Value, [&] { return Receiver().Navigation().DestinationBearing; });
}
// A field of its own in the record, not derived here from DestinationBearing and the magnetic
// variation.
HRESULT TTavGPSReceiverAX::GetDestinationBearingMagnetic(double* Value) {
  return Get(Value, [&] { return Receiver().Navigation().DestinationBearingMagnetic; });
}
HRESULT TTavGPSReceiverAX::GetClosingVelocity(double* Value) {
  return Get(Value, [&] { return Receiver().Navigation().ClosingVelocity; });
}
HRESULT TTavGPSReceiverAX::GetCrossTrackError(double* Value) {
  return Get(Value, [&] { return Receiver().Navigation().CrossTrackError; });
}
// The interface has no enumeration for this value, so the cast gives out the field's numeric value
// as a LONG.
HRESULT TTavGPSReceiverAX::GetSteerDirection(LONG* Value) {
  return Get(Value, [&] { return static_cast<LONG>(Receiver().Navigation().SteerDirection); });
}
// The beacon values come from Status(), not from Navigation() like the entries above, so the two
// groups are read from different records.
HRESULT TTavGPSReceiverAX::GetBeaconSignalStrength(double* Value) {
  return Get(Value, [&] { return Receiver().Status().BeaconSignalStrength; });
}
HRESULT TTavGPSReceiverAX::GetBeaconSignalToNoise(double* Value) {
  return Get(Value, [&] { return Receiver().Status().BeaconSignalToNoise; });
}
HRESULT TTavGPSReceiverAX::GetBeaconFrequency(double* Value) {
  return Get(Value, [&] { return Receiver().Status().BeaconFrequency; });
}
HRESULT TTavGPSReceiverAX::GetBeaconBitRate(double* Value) {
  return Get(Value, [&] { return Receiver().Status().BeaconBitRate; });
}
