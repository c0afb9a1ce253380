// The entries for the network source and reconnecting a lost one.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"

using namespace entries;

// The component holds the source as UTF-8, hence Utf8Text here and BstrToUtf8 in put_Source,
// unlike the Text used by get_LastErrorText.
HRESULT TTavGPSReceiverAX::get_Source(BSTR* Value) {
  return Utf8Text(Value, [&] { return Receiver().Source(); });
}
HRESULT TTavGPSReceiverAX::put_Source(BSTR Value) {
  return Do([&] { Receiver().SetSource(BstrToUtf8(Value)); });
}
// VARIANT_TRUE is -1, not 1, so the flag goes out through FlagOut.
HRESULT TTavGPSReceiverAX::get_AutoReconnect(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().AutoReconnect()); });
}
HRESULT TTavGPSReceiverAX::put_AutoReconnect(VARIANT_BOOL Value) {
  return Do([&] { Receiver().SetAutoReconnect(FlagIn(Value)); });
}
