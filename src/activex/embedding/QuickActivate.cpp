/*
 * Does in one call what a container otherwise does in several: the site goes to the IOleObject
 * part, the view sink to the IViewObject2 part and the event sink to a connection point, and the
 * status flags come back in the QACONTROL. Bad arguments or a refused site end the activation,
 * while a refused event sink does not.
 */
#include "activex/embedding/QuickActivate.h"

#include "activex/embedding/EmbeddingState.h"
#include "activex/module/MiscStatus.h"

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
  // Connecting the sinks runs container code, which may release the control; this reference keeps
  // it alive until the call ends.
  TComPtr<IUnknown> keepAlive(s_.Outer);
  // Read before the reset below, which writes a whole QACONTROL and zeroes cbSize with it; a
  // smaller buffer would be overrun.
  const ULONG controlSize = pQaControl->cbSize;
  if (controlSize < sizeof(QACONTROL)) return E_INVALIDARG;
  *pQaControl = QACONTROL{};
  pQaControl->cbSize = sizeof(QACONTROL);
  // The site comes before the sinks, in keeping with OLEMISC_SETCLIENTSITEFIRST in
  // kControlMiscStatus.
  HRESULT hr = s_.OleObject.SetClientSite(pQaContainer->pClientSite);
  if (FAILED(hr)) return hr;
  if (pQaContainer->pAdviseSink) {
    // Flags of 0 leave out ADVF_PRIMEFIRST, so the sink gets no notification at this point.
    // Without a sink in the container's structure, one set earlier stays.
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
  pQaControl->dwMiscStatus = kControlMiscStatus;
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
