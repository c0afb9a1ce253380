/*
 * Declares the drawing side of the control, which a container uses to paint it, measure it and
 * watch its view. There is room for one view sink, so a second SetAdvise displaces the first.
 */
#pragma once
// IViewObject2: the control draws its background and nothing of its own.
#include <windows.h>
#include <ole2.h>

#include "activex/embedding/DelegatingPart.h"

class TViewObjectPart final : public TDelegatingPart<IViewObject2> {
 public:
  using TDelegatingPart::TDelegatingPart;
  // Uses the aspect, lindex, hdcDraw and lprcBounds and ignores the rest. As pfnContinue is never
  // called, a container cannot break off a drawing through it.
  HRESULT STDMETHODCALLTYPE Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                 DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
                                 LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                                 BOOL(STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR dwContinue),
                                 ULONG_PTR dwContinue) override;
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                        DVTARGETDEVICE* ptd, HDC hicTargetDev,
                                        LOGPALETTE** ppColorSet) override;
  // Freeze and Unfreeze both answer E_NOTIMPL, so no freeze key is ever valid.
  HRESULT STDMETHODCALLTYPE Freeze(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                   DWORD* pdwFreeze) override;
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD dwFreeze) override;
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* pAspects, DWORD* pAdvf,
                                      IAdviseSink** ppAdvSink) override;
  // Depends on neither the target device nor an earlier Draw: it copies the stored extent.
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd,
                                      LPSIZEL lpsizel) override;
};
