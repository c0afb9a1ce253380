/*
 * Declares a thin layer with no fields of its own between a host's stream calls and the state it
 * shares with the other persistence parts.
 */
#pragma once
// IPersistStreamInit: the settings in a stream, in the persisted format.
#include <windows.h>
#include <ocidl.h>

#include "activex/embedding/DelegatingPart.h"

class TPersistStreamPart final : public TDelegatingPart<IPersistStreamInit> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM pStm) override;
  // Any nonzero fClearDirty counts as true.
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM pStm, BOOL fClearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* pCbSize) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;
};
