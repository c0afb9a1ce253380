// The entries of the connection, the port names and the line settings.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"

using namespace entries;

// ---- Connection and port names ----

HRESULT TTavGPSReceiverAX::Open() {
  // Declared outside the trapped call, so its reference is let go only after Open and any error
  // reporting have finished; a host that drops its own last reference meanwhile does not destroy
  // the control under the running call.
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] { Receiver().Open(); });
}
HRESULT TTavGPSReceiverAX::Close() {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] { Receiver().Close(); });
}
HRESULT TTavGPSReceiverAX::IsConnected(TxCommPort* Value) {
  // The answer is a port ordinal, not a VARIANT_BOOL, so a caller cannot test it against -1.
  return Get(Value, [&] { return OrdinalOut<TxCommPort>(Receiver().IsConnected()); });
}
HRESULT TTavGPSReceiverAX::StringToCommPort(BSTR Port, TxCommPort* Value) {
  // Uses a static function of the component class, so the receiver's state plays no part.
  return Get(Value, [&] {
    return OrdinalOut<TxCommPort>(TTavGPSReceiverX::StringToCommPort(BstrToAnsi(Port)));
  });
}
// After a failure Value is null rather than a stale pointer; a Port of 260 is looked up as 4.
HRESULT TTavGPSReceiverAX::CommPortToString(TxCommPort Port, BSTR* Value) {
  return Text(Value,
              [&] { return TTavGPSReceiverX::CommPortToString(OrdinalIn<TCommPort>(Port)); });
}

// ---- Line settings ----

HRESULT TTavGPSReceiverAX::get_Port(TxCommPort* Value) {
  return Get(Value, [&] { return OrdinalOut<TxCommPort>(Receiver().Port()); });
}
HRESULT TTavGPSReceiverAX::put_Port(TxCommPort Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  // The cut to 8 bits comes before SetPort and raises no error of its own: 256 arrives as 0 and -1
  // as 255.
  return Do([&] { Receiver().SetPort(OrdinalIn<TCommPort>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_BaudRate(TxBaudRate* Value) {
  return Get(Value, [&] { return OrdinalOut<TxBaudRate>(Receiver().BaudRate()); });
}
HRESULT TTavGPSReceiverAX::put_BaudRate(TxBaudRate Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  // Value is an ordinal of TBaudRate, not a speed: a caller passing 9600 would have it arrive as
  // 128, its low 8 bits.
  return Do([&] { Receiver().SetBaudRate(OrdinalIn<TBaudRate>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_DataWidth(TxDataWidth* Value) {
  return Get(Value, [&] { return OrdinalOut<TxDataWidth>(Receiver().DataWidth()); });
}
HRESULT TTavGPSReceiverAX::put_DataWidth(TxDataWidth Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] { Receiver().SetDataWidth(OrdinalIn<TDataWidth>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_StopBits(TxStopBits* Value) {
  return Get(Value, [&] { return OrdinalOut<TxStopBits>(Receiver().StopBits()); });
}
HRESULT TTavGPSReceiverAX::put_StopBits(TxStopBits Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] { Receiver().SetStopBits(OrdinalIn<TStopBits>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_Parity(TxParityBits* Value) {
  return Get(Value, [&] { return OrdinalOut<TxParityBits>(Receiver().Parity()); });
}
HRESULT TTavGPSReceiverAX::put_Parity(TxParityBits Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] { Receiver().SetParity(OrdinalIn<TParityBits>(Value)); });
}
HRESULT TTavGPSReceiverAX::get_EnableDTROnOpen(VARIANT_BOOL* Value) {
  // True goes out as -1, so a flag put as 1 never reads back as 1.
  return Get(Value, [&] { return FlagOut(Receiver().EnableDTROnOpen()); });
}
HRESULT TTavGPSReceiverAX::put_EnableDTROnOpen(VARIANT_BOOL Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  // Flags are tested on 16 bits where ordinals keep 8, so 256 counts as true here though it would
  // be ordinal 0.
  return Do([&] { Receiver().SetEnableDTROnOpen(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_EnableRTSOnOpen(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().EnableRTSOnOpen()); });
}
HRESULT TTavGPSReceiverAX::put_EnableRTSOnOpen(VARIANT_BOOL Value) {
  const TComPtr<IUnknown> alive = KeepAlive();
  return Do([&] { Receiver().SetEnableRTSOnOpen(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_ForceCheckSum(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().ForceCheckSum()); });
}
HRESULT TTavGPSReceiverAX::put_ForceCheckSum(VARIANT_BOOL Value) {
  // Unlike the setters above, this one takes no KeepAlive reference and relies on the caller's own
  // for the length of the call; put_NMEALog and put_Delay do the same.
  return Do([&] { Receiver().SetForceCheckSum(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_NMEALog(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(Receiver().NMEALog()); });
}
HRESULT TTavGPSReceiverAX::put_NMEALog(VARIANT_BOOL Value) {
  return Do([&] { Receiver().SetNMEALog(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_Delay(LONG* Value) {
  return Get(Value, [&] { return Receiver().Delay(); });
}
HRESULT TTavGPSReceiverAX::put_Delay(LONG Value) {
  // A plain number, not an ordinal: it is handed on without the cut to 8 bits, so 1000 stays 1000.
  return Do([&] { Receiver().SetDelay(Value); });
}
