// The entries for how received bytes reach the host (prompt delivery, the reader's buffer and
// what it lost, how sentences are framed) and for the health of the sentence log.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"
#include "base/ReceiverError.h"

using namespace entries;

HRESULT TTavGPSReceiverAX::get_PromptDelivery(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().PromptDelivery()); });
}
HRESULT TTavGPSReceiverAX::put_PromptDelivery(VARIANT_BOOL Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] { Receiver().SetPromptDelivery(FlagIn(Value)); });
}
// A double because script hosts have no 64-bit integer; it is exact up to 2^53 bytes.
HRESULT TTavGPSReceiverAX::get_DroppedBytes(double* Value) {
  return Get(Value, [&] { return static_cast<double>(Receiver().DroppedBytes()); });
}
HRESULT TTavGPSReceiverAX::get_LogState(LONG* Value) {
  return Get(Value, [&] { return static_cast<LONG>(Receiver().LogState()); });
}
HRESULT TTavGPSReceiverAX::get_LogLastError(BSTR* Value) {
  return Utf8Text(Value, [&] { return Receiver().LogLastError(); });
}
HRESULT TTavGPSReceiverAX::get_ReceiveBufferBytes(LONG* Value) {
  // The setting only ever holds what a put gave, so it fits a long.
  return Get(Value, [&] { return static_cast<LONG>(Receiver().ReceiveBufferBytes()); });
}
HRESULT TTavGPSReceiverAX::put_ReceiveBufferBytes(LONG Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] {
    if (Value < 0) throw tavgps::EReceiverError("ReceiveBufferBytes cannot be negative.");
    Receiver().SetReceiveBufferBytes(static_cast<std::uint32_t>(Value));
  });
}
HRESULT TTavGPSReceiverAX::get_LenientFraming(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().LenientFraming()); });
}
HRESULT TTavGPSReceiverAX::put_LenientFraming(VARIANT_BOOL Value) {
  return Do([&] { Receiver().SetLenientFraming(FlagIn(Value)); });
}
