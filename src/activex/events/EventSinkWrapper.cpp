/*
 * Stands between the control and the host's sink, passing IDispatch calls through and hiding the
 * outcome of Invoke. The wrapper holds a reference to the sink for as long as it lives. It is also
 * given the event interface's id, so that it can pass for the sink when asked for that interface.
 */
#include "activex/events/EventSinkWrapper.h"

#include "activex/com/ComObject.h"

namespace {

class TEventSinkWrapper final : public TRefCounted, public IDispatch {
 public:
  TEventSinkWrapper(TComPtr<IDispatch> sink, REFIID events)
      : sink_(std::move(sink)), events_(events) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    // TEventForwarder::AttachSink asks its sink for the event interface, so the wrapper must
    // answer events_ too; otherwise the forwarder would store null and deliver nothing.
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == events_) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return AddRefImpl(); }
  ULONG STDMETHODCALLTYPE Release() override { return ReleaseImpl(); }

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    // Type information and name lookups keep the sink's own result, unlike Invoke.
    return sink_->GetTypeInfoCount(count);
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override {
    return sink_->GetTypeInfo(index, lcid, info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override {
    return sink_->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argError) override {
    // The sink's HRESULT is dropped here, but result, exception and argError are passed on, so the
    // sink can still fill them.
    sink_->Invoke(id, riid, lcid, flags, params, result, exception, argError);
    return S_OK;
  }

 private:
  TComPtr<IDispatch> sink_;
  const IID events_;
};

}  // namespace

TComPtr<IDispatch> MakeEventSinkWrapper(TComPtr<IDispatch> sink, REFIID events) {
  auto wrapper = MakeComObject<TEventSinkWrapper>(std::move(sink), events);
  return TComPtr<IDispatch>(wrapper.Get());
}
