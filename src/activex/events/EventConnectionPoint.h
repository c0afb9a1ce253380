#pragma once
// The control's connection point for its event interface: one connection at most (cookie 1), a
// sink must answer the event interface, and the sink is handed to the control wrapped so that
// every Invoke reports success whatever the sink returns.
#include <windows.h>

#include <ocidl.h>
#include <olectl.h>

#include <functional>

#include "activex/com/ComPtr.h"

class TEventConnectionPoint final : public IConnectionPoint {
 public:
  // owner: the controlling unknown of the object that carries this point (references to the
  // point keep it alive). attach: told the wrapped sink on connection and null on disconnection.
  TEventConnectionPoint(IUnknown* owner, IConnectionPointContainer& container, REFIID events,
                        std::function<void(IDispatch*)> attach);
  TEventConnectionPoint(const TEventConnectionPoint&) = delete;
  TEventConnectionPoint& operator=(const TEventConnectionPoint&) = delete;

  // Drops the connection without telling anyone (the owner is being destroyed).
  void Drop() { connection_.Reset(); }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetConnectionInterface(IID* pIID) override;
  HRESULT STDMETHODCALLTYPE GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
  HRESULT STDMETHODCALLTYPE Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwCookie) override;
  HRESULT STDMETHODCALLTYPE EnumConnections(IEnumConnections** ppEnum) override;

  static constexpr DWORD kCookie = 1;

 private:
  IUnknown* owner_;
  IConnectionPointContainer& container_;
  const IID events_;
  std::function<void(IDispatch*)> attach_;
  TComPtr<IUnknown> connection_;  // the sink as the host gave it
};
