#include "activex/events/EventForwarder.h"

#include <array>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/com/Bstr.h"
#include "activex/com/Conversions.h"

using tavgps::TCardinalPoint;
using tavgps::TCommPort;
using tavgps::TTavGPSReceiverX;

namespace {

// Event arguments in IDispatch order (last argument first); owns what the variants hold.
template <size_t N>
class TEventArgs {
 public:
  // The array starts with indeterminate contents. Without VariantInit the destructor's
  // VariantClear could try to free a garbage pointer.
  TEventArgs() {
    for (auto& v : args_) VariantInit(&v);
  }
  // A copy would hold the same BSTR pointer, and both destructors would free it.
  TEventArgs(const TEventArgs&) = delete;
  TEventArgs& operator=(const TEventArgs&) = delete;
  ~TEventArgs() {
    for (auto& v : args_) VariantClear(&v);
  }
  // Argument number index counted from the first, as the event lists them.
  void SetI4(size_t index, LONG value) {
    VARIANTARG& v = At(index);
    V_VT(&v) = VT_I4;
    V_I4(&v) = value;
  }
  void SetR8(size_t index, double value) {
    VARIANTARG& v = At(index);
    V_VT(&v) = VT_R8;
    V_R8(&v) = value;
  }
  void SetBstr(size_t index, TBstr value) {
    VARIANTARG& v = At(index);
    V_VT(&v) = VT_BSTR;
    // Detach passes the string to the variant, whose VariantClear frees it; keeping it in value as
    // well would free it twice.
    V_BSTR(&v) = value.Detach();
  }
  VARIANTARG* Data() { return N ? args_.data() : nullptr; }
  UINT Count() const { return static_cast<UINT>(N); }

 private:
  // With N = 4, argument 0 lands in args_[3] and argument 3 in args_[0]. The index must be below
  // N, or the unsigned subtraction wraps round.
  VARIANTARG& At(size_t index) { return args_[N - 1 - index]; }
  std::array<VARIANTARG, N> args_;
};

// DISPIDs of ITavGPSReceiverAXEvents.
enum : DISPID {
  // The members after this one count up from 201, which makes kOnArrival 212. Inserting or moving
  // a member shifts the ids behind it, and hosts would then receive the wrong events.
  kOnReceive = 201,
  kOnLatitudeChange,
  kOnLongitudeChange,
  kOnAltitudeChange,
  kOnSpeedChange,
  kOnHeadingChange,
  kOnPosition2DChange,
  kOnPosition3DChange,
  kOnConnect,
  kOnDisconnect,
  kOnSatellitesReceive,
  kOnArrival
};

}  // namespace

void TEventForwarder::Fire(DISPID id, VARIANTARG* args, UINT count) {
  // A local reference: the handler may disconnect the sink while it runs.
  TComPtr<IDispatch> sink = sink_;
  if (!sink || frozen_()) return;
  // Only with a sink: the control's destruction, which has none, still raises OnDisconnect.
  const TComPtr<IUnknown> alive(owner_);
  DISPPARAMS params{args, nullptr, count, 0};
  sink->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr,
               nullptr);
}

void TEventForwarder::AttachSink(IDispatch* sink) {
  TComPtr<IDispatch> events;
  // A null sink, or one that does not answer the event interface, leaves events null; storing that
  // ends delivery to the previous sink.
  if (sink) sink->QueryInterface(DIID_ITavGPSReceiverAXEvents, events.ReceiveVoid());
  sink_ = events;
}

// The slots run inside the component's processing, where nothing may be raised: a failure to
// build an argument drops the event.
void TEventForwarder::Bind(TTavGPSReceiverX& r) {
  // Each helper makes the slot for one event id. The id is captured by value because the helper's
  // parameter is gone by the time the event fires.
  auto notify = [this](DISPID id) {
    return [this, id](TTavGPSReceiverX&) { Fire(id, nullptr, 0); };
  };
  // For 48 degrees, 30 minutes and 15.5 seconds the host's array holds the direction, 15.5, 30 and
  // 48, in that order.
  auto position = [this](DISPID id) {
    return [this, id](TTavGPSReceiverX&, std::int32_t degree, std::int32_t minute, double second,
                      TCardinalPoint direction) {
      TEventArgs<4> a;
      a.SetI4(0, degree);
      a.SetI4(1, minute);
      a.SetR8(2, second);
      a.SetI4(3, OrdinalOut<LONG>(direction));
      Fire(id, a.Data(), a.Count());
    };
  };
  auto value = [this](DISPID id) {
    return [this, id](TTavGPSReceiverX&, double v) {
      TEventArgs<1> a;
      a.SetR8(0, v);
      Fire(id, a.Data(), a.Count());
    };
  };
  auto port = [this](DISPID id) {
    return [this, id](TTavGPSReceiverX&, TCommPort p) {
      TEventArgs<1> a;
      a.SetI4(0, OrdinalOut<LONG>(p));
      Fire(id, a.Data(), a.Count());
    };
  };

  r.OnAltitudeChange = value(kOnAltitudeChange);
  r.OnArrival = [this](TTavGPSReceiverX&, std::string waypoint, double circleRadius) {
    // Making the BSTR needs memory, unlike the numeric arguments of the other events, so a failure
    // here is caught and the event skipped.
    try {
      TEventArgs<2> a;
      a.SetBstr(0, TBstr::FromAnsi(waypoint));
      a.SetR8(1, circleRadius);
      Fire(kOnArrival, a.Data(), a.Count());
    } catch (...) {
    }
  };
  r.OnConnect = port(kOnConnect);
  r.OnDisconnect = port(kOnDisconnect);
  r.OnHeadingChange = value(kOnHeadingChange);
  r.OnLatitudeChange = position(kOnLatitudeChange);
  r.OnLongitudeChange = position(kOnLongitudeChange);
  r.OnPosition2DChange = [this](TTavGPSReceiverX&, double latitude, double longitude) {
    TEventArgs<2> a;
    a.SetR8(0, latitude);
    a.SetR8(1, longitude);
    Fire(kOnPosition2DChange, a.Data(), a.Count());
  };
  r.OnPosition3DChange = [this](TTavGPSReceiverX&, double latitude, double longitude,
                                double altitude) {
    TEventArgs<3> a;
    a.SetR8(0, latitude);
    a.SetR8(1, longitude);
    a.SetR8(2, altitude);
    Fire(kOnPosition3DChange, a.Data(), a.Count());
  };
  r.OnReceive = notify(kOnReceive);
  r.OnSatellitesReceive = notify(kOnSatellitesReceive);
  r.OnSpeedChange = value(kOnSpeedChange);
  // OnSatelliteReceive stays empty: the event interface has no member for it.
}
