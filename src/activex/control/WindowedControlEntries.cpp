// The generic members of a windowed control, and the About box.
#include "activex/control/ReceiverControl.h"

#include "activex/control/EntryHelpers.h"
#include "activex/about/AboutBox.h"
using namespace entries;

// Each property getter here hands Get a lambda that reads BaseState_; FlagOut turns its bool into
// the VARIANT_BOOL that Automation callers expect.
HRESULT TTavGPSReceiverAX::get_DoubleBuffered(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.DoubleBuffered()); });
}
HRESULT TTavGPSReceiverAX::put_DoubleBuffered(VARIANT_BOOL Value) {
  return Do([&] { BaseState_.SetDoubleBuffered(FlagIn(Value)); });
}
HRESULT TTavGPSReceiverAX::get_AlignDisabled(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.AlignDisabled()); });
}
HRESULT TTavGPSReceiverAX::get_VisibleDockClientCount(LONG* Value) {
  return Get(Value, [&] { return BaseState_.VisibleDockClientCount(); });
}
HRESULT TTavGPSReceiverAX::DrawTextBiDiModeFlagsReadingOnly(LONG* Value) {
  return Get(Value, [&] { return BaseState_.DrawTextBiDiModeFlagsReadingOnly(); });
}
HRESULT TTavGPSReceiverAX::get_Enabled(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.Enabled()); });
}
HRESULT TTavGPSReceiverAX::put_Enabled(VARIANT_BOOL Value) {
  // BaseState_ takes the value first, and the embedding is given what BaseState_ then reports, not
  // the raw argument, so both hold the same state. The embedding is told on every call, even when
  // the value stays the same.
  return Do([&] {
    BaseState_.SetEnabled(FlagIn(Value));
    embedding_.SetEnabled(BaseState_.Enabled());
  });
}
// The body handed to Do is empty, so calling this changes neither BaseState_ nor the embedding.
HRESULT TTavGPSReceiverAX::InitiateAction() {
  return Do([] {});
}
HRESULT TTavGPSReceiverAX::IsRightToLeft(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.IsRightToLeft()); });
}
HRESULT TTavGPSReceiverAX::UseRightToLeftReading(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.UseRightToLeftReading()); });
}
HRESULT TTavGPSReceiverAX::UseRightToLeftScrollBar(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.UseRightToLeftScrollBar()); });
}
HRESULT TTavGPSReceiverAX::get_Visible(VARIANT_BOOL* Value) {
  return Get(Value, [&] { return FlagOut(BaseState_.Visible()); });
}
HRESULT TTavGPSReceiverAX::put_Visible(VARIANT_BOOL Value) {
  return Do([&] {
    // Unlike put_Enabled, this passes the state on only when SetVisible returns true; on false the
    // embedding and its window are left alone.
    if (BaseState_.SetVisible(FlagIn(Value))) embedding_.SetVisible(BaseState_.Visible());
  });
}
HRESULT TTavGPSReceiverAX::SetSubComponent(VARIANT_BOOL IsSubComponent) {
  return Do([&] { BaseState_.SetSubComponent(FlagIn(IsSubComponent)); });
}
HRESULT TTavGPSReceiverAX::AboutBox() {
  // The lambda returns an HRESULT of its own, which may be a failure. A failed code goes through
  // ReportSystemFailure, while any success code is flattened: S_FALSE, for instance, comes back as
  // S_OK.
  return Guarded([] {
    const HRESULT hr = ShowAboutBox();
    return FAILED(hr) ? ReportSystemFailure(hr) : S_OK;
  });
}
