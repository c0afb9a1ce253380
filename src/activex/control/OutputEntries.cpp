// The entries that send to the receiver.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"

using namespace entries;

HRESULT TTavGPSReceiverAX::SendString(BSTR str, LONG* Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  // The send runs before StoreResult looks at Value, so a null Value gives E_UNEXPECTED with the
  // send already attempted. BstrToAnsi sits inside the lambda so that a throw from it is trapped
  // too.
  return Get(Value, [&] { return Receiver().SendString(BstrToAnsi(str)); });
}
HRESULT TTavGPSReceiverAX::SendByte(unsigned char number, LONG* Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Get(Value, [&] { return Receiver().SendByte(number); });
}
HRESULT TTavGPSReceiverAX::UploadWaypoint(BSTR strName, double dLatitude, double dLongitude) {
  const TComPtr<IUnknown> alive = KeepAlive();
  // Nothing comes back from the component here: S_OK says only that no exception was thrown.
  return Do([&] { Receiver().UploadWaypoint(BstrToAnsi(strName), dLatitude, dLongitude); });
}
HRESULT TTavGPSReceiverAX::UploadRoute(BSTR strRoute) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] { Receiver().UploadRoute(BstrToAnsi(strRoute)); });
}
