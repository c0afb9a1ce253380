// IOleControl, ISpecifyPropertyPages and IQuickActivate of the control.
#include "activex/EmbeddingState.h"

// ---- IOleControl ----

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

// ---- IQuickActivate ----

namespace {

// Connects the container's event sink to the control's connection point for its default
// source, which IProvideClassInfo2 names.
HRESULT ConnectEventSink(IUnknown* control, IUnknown* sink, DWORD* cookie) {
  TComPtr<IProvideClassInfo2> classInfo;
  HRESULT hr = control->QueryInterface(IID_IProvideClassInfo2, classInfo.ReceiveVoid());
  if (FAILED(hr)) return hr;
  IID events;
  hr = classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events);
  if (FAILED(hr)) return hr;
  TComPtr<IConnectionPointContainer> container;
  hr = control->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid());
  if (FAILED(hr)) return hr;
  TComPtr<IConnectionPoint> point;
  hr = container->FindConnectionPoint(events, point.Receive());
  if (FAILED(hr)) return hr;
  return point->Advise(sink, cookie);
}

}  // namespace

HRESULT TQuickActivatePart::QuickActivate(QACONTAINER* pQaContainer, QACONTROL* pQaControl) {
  if (!pQaContainer || !pQaControl) return E_POINTER;
  TComPtr<IUnknown> keepAlive(s_.Outer);
  const ULONG controlSize = pQaControl->cbSize;
  if (controlSize < sizeof(QACONTROL)) return E_INVALIDARG;
  *pQaControl = QACONTROL{};
  pQaControl->cbSize = sizeof(QACONTROL);
  HRESULT hr = s_.OleObject.SetClientSite(pQaContainer->pClientSite);
  if (FAILED(hr)) return hr;
  if (pQaContainer->pAdviseSink) {
    s_.ViewObject.SetAdvise(DVASPECT_CONTENT, 0, pQaContainer->pAdviseSink);
  }
  if (pQaContainer->pUnkEventSink) {
    // A sink the connection point refuses leaves the control without events, not unusable.
    DWORD cookie = 0;
    if (SUCCEEDED(ConnectEventSink(s_.Outer, pQaContainer->pUnkEventSink, &cookie))) {
      pQaControl->dwEventCookie = cookie;
    }
  }
  // No property-change notifications: the control has no IPropertyNotifySink connection point.
  pQaControl->dwMiscStatus = ControlMiscStatus;
  pQaControl->dwViewStatus = VIEWSTATUS_OPAQUE | VIEWSTATUS_SOLIDBKGND;
  pQaControl->dwPointerActivationPolicy = 0;
  return S_OK;
}

HRESULT TQuickActivatePart::SetContentExtent(LPSIZEL pSizel) {
  return s_.OleObject.SetExtent(DVASPECT_CONTENT, pSizel);
}

HRESULT TQuickActivatePart::GetContentExtent(LPSIZEL pSizel) {
  return s_.OleObject.GetExtent(DVASPECT_CONTENT, pSizel);
}
