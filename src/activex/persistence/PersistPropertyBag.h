/*
 * Declares the property bag persistence, where the public Load and Save reject a null bag and run
 * the private pair under Guarded.
 */
#pragma once
// IPersistPropertyBag: the settings by property name, through the control's own IDispatch.
#include <windows.h>
#include <ocidl.h>

#include "activex/embedding/DelegatingPart.h"

class TPersistPropertyBagPart final : public TDelegatingPart<IPersistPropertyBag> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag* pPropBag, BOOL fClearDirty,
                                 BOOL fSaveAllProperties) override;

 private:
  // One refused property does not stop the others; the first failure is the status returned.
  HRESULT LoadFrom(IPropertyBag* bag, IErrorLog* log);
  HRESULT SaveTo(IPropertyBag* bag, bool clearDirty);
};
