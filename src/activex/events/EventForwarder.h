#pragma once
// TEventForwarder: passes the component's events on to the host's sink as calls of the event
// interface (ITavGPSReceiverAXEvents), synchronously, unless the container has frozen events.
#include <windows.h>

#include <oaidl.h>

#include <functional>

#include "activex/com/ComPtr.h"
#include "receiver/TavGPSReceiverX.h"

class TEventForwarder {
 public:
  // frozen: asked before every event that has a sink to go to. owner: the control, held while
  // the sink runs, so that a host letting it go from a handler destroys it afterwards.
  TEventForwarder(IUnknown* owner, std::function<bool()> frozen)
      : owner_(owner), frozen_(std::move(frozen)) {}
  TEventForwarder(const TEventForwarder&) = delete;
  TEventForwarder& operator=(const TEventForwarder&) = delete;

  // Binds receiver's event slots (all but OnSatelliteReceive, which the interface lacks).
  void Bind(tavgps::TTavGPSReceiverX& receiver);
  // The connected sink (or null): kept as the event interface it answers.
  void AttachSink(IDispatch* sink);
  void DropSink() { sink_.Reset(); }

 private:
  // Delivers one event; args are in reverse order, last first.
  void Fire(DISPID id, VARIANTARG* args, UINT count);

  IUnknown* owner_;
  std::function<bool()> frozen_;
  TComPtr<IDispatch> sink_;
};
