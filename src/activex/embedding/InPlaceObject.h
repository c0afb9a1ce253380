/*
 * Lets a container reach the control's window and move, clip or deactivate it, by forwarding to
 * the embedding state, which holds the window and the activation flags. The notifications about
 * frame and document windows need no work and just succeed. Reference counting and QueryInterface
 * go to the outer unknown through the base class.
 */
#pragma once
// IOleInPlaceObject and IOleInPlaceActiveObject: the in-place interfaces the container drives the
// control's window with.
#include <windows.h>
#include <ole2.h>

#include "activex/embedding/DelegatingPart.h"

// Both interfaces derive from IOleWindow, so the object holds two IOleWindow bases, and the single
// GetWindow override serves both.
class TInPlaceObjectPart final
    : public TDelegatingPart<IOleInPlaceObject, IOleInPlaceActiveObject> {
 public:
  using TDelegatingPart::TDelegatingPart;
  // IOleWindow, shared by both interfaces
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override;
  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                         BOOL fFrameWindow) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;
};
