/*
 * Lets a host connect one sink for the control's events. Advise checks the sink, wraps it and
 * hands the wrapper to the control through attach_; Unadvise hands over null and forgets the sink.
 * A non-null connection_ is what marks the point as taken.
 */
#include "activex/events/EventConnectionPoint.h"

#include <vector>

#include "activex/com/Enumerators.h"
#include "activex/events/EventSinkWrapper.h"

TEventConnectionPoint::TEventConnectionPoint(IUnknown* owner, IConnectionPointContainer& container,
                                             REFIID events, std::function<void(IDispatch*)> attach)
    : owner_(owner), container_(container), events_(events), attach_(std::move(attach)) {}

// The point is its own COM identity but lives inside its owner, whose references it counts.
HRESULT TEventConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
    *ppv = static_cast<IConnectionPoint*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}
ULONG TEventConnectionPoint::AddRef() { return owner_->AddRef(); }
ULONG TEventConnectionPoint::Release() { return owner_->Release(); }

HRESULT TEventConnectionPoint::GetConnectionInterface(IID* pIID) {
  if (!pIID) return E_POINTER;
  *pIID = events_;
  return S_OK;
}

HRESULT TEventConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
  if (!ppCPC) return E_POINTER;
  *ppCPC = &container_;
  container_.AddRef();
  return S_OK;
}

HRESULT TEventConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
  // Cleared before the checks, so a failed call leaves 0, which Unadvise does not accept because
  // kCookie is 1.
  if (pdwCookie) *pdwCookie = 0;
  if (!pUnkSink || !pdwCookie) return E_POINTER;
  if (connection_) return CONNECT_E_ADVISELIMIT;
  TComPtr<IDispatch> events;
  // Asks for the event interface itself, not for IDispatch: an automation object that does not
  // know these events is refused.
  const HRESULT hr = pUnkSink->QueryInterface(events_, events.ReceiveVoid());
  if (FAILED(hr)) return hr;
  if (!events) return E_NOINTERFACE;
  try {
    TComPtr<IDispatch> wrapper = MakeEventSinkWrapper(std::move(events), events_);
    // Keeps the host's own pointer, not the wrapper, so that EnumConnections hands back what the
    // host gave. If attach_ then throws, the handler below clears it and the point is free for
    // another Advise.
    connection_ = TComPtr<IUnknown>(pUnkSink);
    attach_(wrapper.Get());
  } catch (...) {
    connection_.Reset();
    return E_OUTOFMEMORY;
  }
  *pdwCookie = kCookie;
  return S_OK;
}

HRESULT TEventConnectionPoint::Unadvise(DWORD dwCookie) {
  // A second Unadvise with the same cookie ends here, as connection_ is already null.
  if (dwCookie != kCookie || !connection_) return CONNECT_E_NOCONNECTION;
  attach_(nullptr);
  connection_.Reset();
  return S_OK;
}

HRESULT TEventConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  try {
    std::vector<TConnection> connections;
    // Without a sink the list stays empty, and the caller still gets an enumerator rather than an
    // error.
    if (connection_) connections.push_back({connection_, kCookie});
    *ppEnum = MakeConnectionEnumerator(std::move(connections)).Detach();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}
