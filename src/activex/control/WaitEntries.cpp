// The entries for hosts without a message loop: polling on the caller's thread, and why the
// port last failed.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"

using namespace entries;

HRESULT TTavGPSReceiverAX::WaitForData(LONG TimeoutMs, VARIANT_BOOL* Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Get(Value, [&] { return FlagOut(Receiver().WaitForData(TimeoutMs)); });
}
HRESULT TTavGPSReceiverAX::get_LastErrorText(BSTR* Value) {
  return Text(Value, [&] { return Receiver().LastErrorText(); });
}
