/*
 * Answers the container's control-level calls, mostly with fixed replies; the one thing it changes
 * is the freeze count in the shared embedding state, which FreezeEvents raises and lowers, never
 * below zero.
 */
#pragma once
// IOleControl and ISpecifyPropertyPages (no pages) of the control.
#include <windows.h>
#include <ocidl.h>
#include <olectl.h>

#include "activex/embedding/DelegatingPart.h"

class TOleControlPart final : public TDelegatingPart<IOleControl, ISpecifyPropertyPages> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* pCI) override;
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* pMsg) override;
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID dispID) override;
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL bFreeze) override;
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pPages) override;
};
