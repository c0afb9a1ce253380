// In-place activation: the control's window inside the container's, and the in-place
// interfaces the container drives it with.
#include "activex/embedding/InPlaceObject.h"

#include "activex/embedding/EmbeddingState.h"
#include "base/Win32Handles.h"

namespace {

// Call this directly after the failing call, before anything else can overwrite the thread's
// error. Error 5 becomes 0x80070005; error 0 would map to S_OK and pass for success, hence E_FAIL.
HRESULT LastErrorStatus() {
  const DWORD error = GetLastError();
  return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
}

}  // namespace

HRESULT TEmbeddingState::InPlaceActivate(IOleClientSite* site, bool uiActivate) {
  // The calls into the site below may make the container drop its last reference; this one keeps
  // the control, and so this state, alive until the method returns.
  TComPtr<IUnknown> keepAlive(Outer);
  if (!InPlaceActive) {
    TComPtr<IOleInPlaceSite> ipSite;
    if (FAILED(site->QueryInterface(IID_IOleInPlaceSite, ipSite.ReceiveVoid())) || !ipSite) {
      return OLEOBJ_S_CANNOT_DOVERB_NOW;
    }
    // CanInPlaceActivate says no with S_FALSE, which SUCCEEDED would accept, so only S_OK counts.
    if (ipSite->CanInPlaceActivate() != S_OK) return OLEOBJ_S_CANNOT_DOVERB_NOW;
    HRESULT hr = ipSite->OnInPlaceActivate();
    if (FAILED(hr)) return hr;
    // Recorded as soon as the site has accepted OnInPlaceActivate, so that a failure further down
    // can be undone by InPlaceDeactivate, which does nothing while InPlaceActive is false and
    // otherwise sends the matching OnInPlaceDeactivate.
    InPlaceSite = ipSite;
    InPlaceActive = true;

    HWND parent = nullptr;
    hr = ipSite->GetWindow(&parent);
    RECT pos = {0, 0, 0, 0};
    RECT clip = {0, 0, 0, 0};
    OLEINPLACEFRAMEINFO frameInfo = {};
    frameInfo.cb = sizeof frameInfo;
    if (SUCCEEDED(hr)) {
      hr = ipSite->GetWindowContext(Frame.Receive(), UIWindow.Receive(), &pos, &clip,
                                    &frameInfo);
    }
    if (SUCCEEDED(hr) && !Window.Create(parent, pos, Visible, Enabled)) hr = LastErrorStatus();
    if (FAILED(hr)) {
      InPlaceDeactivate();
      return hr;
    }
    // Create knows nothing of the clip rectangle; this call stores the position and applies the
    // clip.
    SetObjectRects(pos, clip);
  }
  // Also reached when the control was already in place, so a UI-activating verb can follow a plain
  // show. The flag is set before the site is called, so a nested call does not run this block
  // twice.
  if (uiActivate && !UIActive) {
    UIActive = true;
    InPlaceSite->OnUIActivate();
    auto* active = static_cast<IOleInPlaceActiveObject*>(&InPlaceObject);
    if (Frame) {
      Frame->SetActiveObject(active, nullptr);
      // A null border space tells the container that the control brings no toolbars, so the
      // container can keep its own.
      Frame->SetBorderSpace(nullptr);
    }
    // The container leaves this null when its document window is also the frame window.
    if (UIWindow) {
      UIWindow->SetActiveObject(active, nullptr);
      UIWindow->SetBorderSpace(nullptr);
    }
    if (HWND w = Window.Get()) SetFocus(w);
  }
  // A window hidden by OLEIVERB_HIDE comes back with the next activating verb.
  if (HWND w = Window.Get(); w && Visible) ShowWindow(w, SW_SHOWNA);
  if (ClientSite) ClientSite->ShowObject();
  return S_OK;
}

HRESULT TEmbeddingState::UIDeactivate() {
  if (!UIActive) return S_OK;
  // Cleared before the calls out, so a nested call returns at once.
  UIActive = false;
  if (UIWindow) UIWindow->SetActiveObject(nullptr, nullptr);
  if (Frame) Frame->SetActiveObject(nullptr, nullptr);
  // FALSE says that there is no undo state to keep, in line with ReactivateAndUndo.
  if (InPlaceSite) InPlaceSite->OnUIDeactivate(FALSE);
  return S_OK;
}

HRESULT TEmbeddingState::InPlaceDeactivate() {
  if (!InPlaceActive) return S_OK;
  TComPtr<IUnknown> keepAlive(Outer);
  UIDeactivate();
  // The flag falls before the window is destroyed and the site is told, so a container that calls
  // back in finds the control already inactive.
  InPlaceActive = false;
  Window.Destroy();
  // The local copy keeps the site reachable after the members are cleared; the site is notified
  // last, when no in-place state is left.
  const TComPtr<IOleInPlaceSite> site = InPlaceSite;
  InPlaceSite.Reset();
  Frame.Reset();
  UIWindow.Reset();
  if (site) site->OnInPlaceDeactivate();
  return S_OK;
}

// Both rectangles are in the parent's client coordinates, while a window region counts from the
// window's own corner. With pos (10,10)-(110,60) and clip (0,0)-(60,200), the overlap is
// (10,10)-(60,60), and the offset turns it into the region (0,0)-(50,50).
HRESULT TEmbeddingState::SetObjectRects(const RECT& pos, const RECT& clip) {
  PosRect = pos;
  HWND w = Window.Get();
  if (!w) return S_OK;
  MoveWindow(w, pos.left, pos.top, pos.right - pos.left, pos.bottom - pos.top, TRUE);
  // Only the part of the window inside the clip rectangle may show.
  RECT visible;
  if (!IntersectRect(&visible, &pos, &clip)) SetRectEmpty(&visible);
  if (EqualRect(&visible, &pos)) {
    // Fully visible: a null region removes any clip left by an earlier call.
    SetWindowRgn(w, nullptr, TRUE);
  } else {
    OffsetRect(&visible, -pos.left, -pos.top);
    tavgps::TUniqueGdiObject region(CreateRectRgnIndirect(&visible));
    // The window owns the region once the call succeeds.
    if (region && SetWindowRgn(w, static_cast<HRGN>(region.Get()), TRUE))
      static_cast<void>(region.Release());
  }
  return S_OK;
}

void TEmbeddingState::ViewChanged() {
  // The sink hears of changes only if it registered for the content aspect; -1 stands for the
  // whole aspect.
  if (ViewSink && (ViewAspects & DVASPECT_CONTENT)) ViewSink->OnViewChange(DVASPECT_CONTENT, -1);
}

// ---- IOleWindow ----

HRESULT TInPlaceObjectPart::GetWindow(HWND* phwnd) {
  if (!phwnd) return E_POINTER;
  *phwnd = s_.Window.Get();
  // Without a window the caller gets both a null handle and E_FAIL.
  return *phwnd ? S_OK : E_FAIL;
}

HRESULT TInPlaceObjectPart::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// ---- IOleInPlaceObject ----

HRESULT TInPlaceObjectPart::InPlaceDeactivate() { return s_.InPlaceDeactivate(); }

HRESULT TInPlaceObjectPart::UIDeactivate() { return s_.UIDeactivate(); }

HRESULT TInPlaceObjectPart::SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) {
  if (!lprcPosRect || !lprcClipRect) return E_POINTER;
  return s_.SetObjectRects(*lprcPosRect, *lprcClipRect);
}

HRESULT TInPlaceObjectPart::ReactivateAndUndo() { return INPLACE_E_NOTUNDOABLE; }

// ---- IOleInPlaceActiveObject ----

// The control has no accelerators: every key goes on to the container.
HRESULT TInPlaceObjectPart::TranslateAccelerator(LPMSG) { return S_FALSE; }

HRESULT TInPlaceObjectPart::OnFrameWindowActivate(BOOL) { return S_OK; }

HRESULT TInPlaceObjectPart::OnDocWindowActivate(BOOL) { return S_OK; }

HRESULT TInPlaceObjectPart::ResizeBorder(LPCRECT, IOleInPlaceUIWindow*, BOOL) { return S_OK; }

HRESULT TInPlaceObjectPart::EnableModeless(BOOL) { return S_OK; }
