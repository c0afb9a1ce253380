#pragma once
// IQuickActivate: the container's site, sinks and extent handed over in one call.
#include <windows.h>
#include <ocidl.h>

#include "activex/embedding/DelegatingPart.h"

class TQuickActivatePart final : public TDelegatingPart<IQuickActivate> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* pQaContainer,
                                          QACONTROL* pQaControl) override;
  HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL pSizel) override;
  HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL pSizel) override;
};
