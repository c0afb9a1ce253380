#include "activex/embedding/OleControl.h"

#include "activex/embedding/EmbeddingState.h"

HRESULT TOleControlPart::GetControlInfo(CONTROLINFO* pCI) {
  if (!pCI) return E_POINTER;
  // No mnemonics and no keys of its own.
  pCI->cb = sizeof *pCI;
  pCI->hAccel = nullptr;
  pCI->cAccel = 0;
  pCI->dwFlags = 0;
  return S_OK;
}

HRESULT TOleControlPart::OnMnemonic(MSG*) { return E_NOTIMPL; }

// The control takes nothing from its container's ambient properties.
HRESULT TOleControlPart::OnAmbientPropertyChange(DISPID) { return S_OK; }

HRESULT TOleControlPart::FreezeEvents(BOOL bFreeze) {
  if (bFreeze) {
    ++s_.FreezeCount;
  } else if (s_.FreezeCount > 0) {
    --s_.FreezeCount;
  }
  return S_OK;
}

// ---- ISpecifyPropertyPages ----

HRESULT TOleControlPart::GetPages(CAUUID* pPages) {
  if (!pPages) return E_POINTER;
  pPages->cElems = 0;
  pPages->pElems = nullptr;
  return S_OK;
}
