/*
 * Answers the container's drawing and view calls for the content aspect, painting a plain
 * background. SetAdvise keeps a single view sink with its aspects and flags in the shared state
 * s_, from which GetAdvise reads them back. GetExtent likewise reports the extent stored there.
 */
#include "activex/embedding/ViewObject.h"

#include "activex/embedding/EmbeddingState.h"

HRESULT TViewObjectPart::Draw(DWORD dwDrawAspect, LONG lindex, void*, DVTARGETDEVICE*, HDC,
                              HDC hdcDraw, LPCRECTL lprcBounds, LPCRECTL,
                              BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  // An lindex of -1 means the whole object, the one piece this control can draw.
  if (lindex != -1) return DV_E_LINDEX;
  if (!hdcDraw || !lprcBounds) return E_INVALIDARG;
  const RECT bounds = {lprcBounds->left, lprcBounds->top, lprcBounds->right, lprcBounds->bottom};
  PaintControlBackground(hdcDraw, bounds);
  return S_OK;
}

HRESULT TViewObjectPart::GetColorSet(DWORD dwDrawAspect, LONG, void*, DVTARGETDEVICE*, HDC,
                                     LOGPALETTE** ppColorSet) {
  if (!ppColorSet) return E_POINTER;
  *ppColorSet = nullptr;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  return S_FALSE;  // system colours only: no palette to offer
}

HRESULT TViewObjectPart::Freeze(DWORD, LONG, void*, DWORD* pdwFreeze) {
  // The key is cleared although freezing is refused, so a caller that ignores the result holds no
  // stale key.
  if (pdwFreeze) *pdwFreeze = 0;
  return E_NOTIMPL;
}

HRESULT TViewObjectPart::Unfreeze(DWORD) { return E_NOTIMPL; }

HRESULT TViewObjectPart::SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) {
  // A new sink replaces the earlier one. Null disconnects, and the aspects and flags then become 0
  // whatever the caller passed.
  s_.ViewSink = TComPtr<IAdviseSink>(pAdvSink);
  s_.ViewAspects = pAdvSink ? aspects : 0;
  s_.ViewAdvf = pAdvSink ? advf : 0;
  // Priming comes last, so that ViewChanged runs with the new sink, aspects and flags already in
  // place.
  if (pAdvSink && (advf & ADVF_PRIMEFIRST)) s_.ViewChanged();
  return S_OK;
}

HRESULT TViewObjectPart::GetAdvise(DWORD* pAspects, DWORD* pAdvf, IAdviseSink** ppAdvSink) {
  // Each output is optional; a null pointer just skips that value.
  if (pAspects) *pAspects = s_.ViewAspects;
  if (pAdvf) *pAdvf = s_.ViewAdvf;
  if (ppAdvSink) s_.ViewSink.CopyTo(ppAdvSink);
  return S_OK;
}

HRESULT TViewObjectPart::GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE*,
                                   LPSIZEL lpsizel) {
  if (!lpsizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  if (lindex != -1) return DV_E_LINDEX;
  *lpsizel = s_.Extent;
  return S_OK;
}
