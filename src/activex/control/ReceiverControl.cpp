#include "activex/control/ReceiverControl.h"

#include <vector>

#include "activex/com/Enumerators.h"
#include "activex/control/KeepAliveTimers.h"
#include "activex/module/ServerModule.h"

namespace {

// The poll timer is the one way into the component that no host's call brackets: each of its
// calls holds the control, so a host that lets the control go from inside an event destroys it
// only after the component's processing has returned.
tavgps::TReceiverServices ControlServices(IUnknown* outer) {
  tavgps::TReceiverServices services;
  services.Timers = MakeKeepAliveTimers(outer, tavgps::MakeSystemTimerFactory());
  return services;
}

}  // namespace

TTavGPSReceiverAX::TTavGPSReceiverAX(IUnknown* outer)
    : inner_(*this),
      outer_(outer ? outer : &inner_),
      events_(outer_, [this] { return embedding_.EventsFrozen(); }),
      ReceiverComponent_(std::make_unique<tavgps::TTavGPSReceiverX>(ControlServices(outer_))),
      BaseState_(GetSystemMetrics(SM_MIDEASTENABLED) != 0),
      connectionPoint_(outer_, *this, DIID_ITavGPSReceiverAXEvents,
                       [this](IDispatch* sink) { events_.AttachSink(sink); }),
      embedding_(outer_, *ReceiverComponent_) {
  events_.Bind(*ReceiverComponent_);
}

// The sink goes first: the component's destruction closes an open port, and that OnDisconnect
// must not reach a host that has already let the control go.
TTavGPSReceiverAX::~TTavGPSReceiverAX() {
  events_.DropSink();
  connectionPoint_.Drop();
}

HRESULT TTavGPSReceiverAX::CreateInstance(IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  // The one reference of a new control is on its inner unknown.
  TComPtr<IUnknown> inner = TComPtr<IUnknown>::Attach(&(new TTavGPSReceiverAX(outer))->inner_);
  return inner->QueryInterface(riid, ppv);
}

HRESULT TTavGPSReceiverAX::TInnerUnknown::QueryInterface(REFIID riid, void** ppv) {
  return owner_.InnerQueryInterface(riid, ppv);
}
ULONG TTavGPSReceiverAX::TInnerUnknown::AddRef() { return owner_.AddRefImpl(); }
ULONG TTavGPSReceiverAX::TInnerUnknown::Release() { return owner_.ReleaseImpl(); }

HRESULT TTavGPSReceiverAX::QueryInterface(REFIID riid, void** ppv) {
  return outer_->QueryInterface(riid, ppv);
}
ULONG TTavGPSReceiverAX::AddRef() { return outer_->AddRef(); }
ULONG TTavGPSReceiverAX::Release() { return outer_->Release(); }

HRESULT TTavGPSReceiverAX::InnerQueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  IUnknown* found = nullptr;
  if (riid == IID_IUnknown)
    found = &inner_;
  else if (riid == IID_IDispatch || riid == IID_ITavGPSReceiverAX2 || riid == IID_ITavGPSReceiverAX)
    found = static_cast<ITavGPSReceiverAX2*>(this);
  else if (riid == IID_ISupportErrorInfo)
    found = static_cast<ISupportErrorInfo*>(this);
  else if (riid == IID_IConnectionPointContainer)
    found = static_cast<IConnectionPointContainer*>(this);
  else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2)
    found = static_cast<IProvideClassInfo2*>(this);
  if (!found) return embedding_.QueryInterface(riid, ppv);
  found->AddRef();
  *ppv = found;
  return S_OK;
}

HRESULT TTavGPSReceiverAX::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == IID_ITavGPSReceiverAX || riid == IID_ITavGPSReceiverAX2 ? S_OK : S_FALSE;
}

HRESULT TTavGPSReceiverAX::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
  if (!ppEnum) return E_POINTER;
  *ppEnum = nullptr;
  try {
    std::vector<TComPtr<IConnectionPoint>> points;
    points.emplace_back(&connectionPoint_);
    *ppEnum = MakeConnectionPointEnumerator(std::move(points)).Detach();
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT TTavGPSReceiverAX::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
  if (!ppCP) return E_POINTER;
  *ppCP = nullptr;
  if (riid != DIID_ITavGPSReceiverAXEvents) return CONNECT_E_NOCONNECTION;
  *ppCP = &connectionPoint_;
  connectionPoint_.AddRef();
  return S_OK;
}

HRESULT TTavGPSReceiverAX::GetClassInfo(ITypeInfo** ppTI) {
  if (!ppTI) return E_POINTER;
  *ppTI = nullptr;
  ITypeInfo* info = nullptr;
  const HRESULT hr = Module().TypeLibrary().TypeInfoOf(CLSID_TavGPSReceiverAX, info);
  if (SUCCEEDED(hr)) *ppTI = TComPtr<ITypeInfo>(info).Detach();
  return hr;
}

HRESULT TTavGPSReceiverAX::GetGUID(DWORD dwGuidKind, GUID* pGUID) {
  if (!pGUID) return E_POINTER;
  if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
    *pGUID = GUID_NULL;
    return E_INVALIDARG;
  }
  *pGUID = DIID_ITavGPSReceiverAXEvents;
  return S_OK;
}
