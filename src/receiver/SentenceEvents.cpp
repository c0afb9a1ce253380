// One accepted sentence: decoded into the fix records, then the events of what it changed.
#include <utility>

#include "base/RaiseEvent.h"
#include "nmea/SentenceTable.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

// Thrown out of a decoder whose announcement's handler destroyed the component: the decoder
// would go on writing into its records. Decoders hold nothing that unwinding must restore.
struct TComponentDestroyed {};

// The decoders' announcements as the component's events.
// Once the component is closed (by a handler), none of them is raised any more.
class TComponentEvents : public IDecoderEvents {
 public:
  TComponentEvents(TTavGPSReceiverX& rx, const TLiveFrame& frame) : Rx_(rx), Frame_(frame) {}
  void SatelliteReceived(const TSatellite& satellite) override {
    Announce(Rx_.OnSatelliteReceive, Rx_, satellite);
  }
  // Only a handler closes the component or attaches one, and none runs among a sentence's
  // satellites unless one was attached before the first: no handler, no call per satellite.
  bool WantsEachSatellite() const override {
    return !Frame_.Stopped() && static_cast<bool>(Rx_.OnSatelliteReceive);
  }
  void SatellitesReceived() override { Announce(Rx_.OnSatellitesReceive, Rx_); }
  void Arrived(const std::string& waypoint, double circleRadius) override {
    Announce(Rx_.OnArrival, Rx_, waypoint, circleRadius);
  }

 private:
  // A GSV announces each of its satellites: a host without a handler costs a test, with no
  // stack frame. The slot is read only while the component lives.
  template <class Slot, class... Args>
  void Announce(const Slot& slot, Args&&... args) {
    if (Frame_.Stopped() || !slot) return;
    Raise(slot, std::forward<Args>(args)...);
  }
  template <class Slot, class... Args>
  [[gnu::noinline]] void Raise(const Slot& slot, Args&&... args) {
    RaiseEvent(slot, std::forward<Args>(args)...);
    if (Frame_.Destroyed()) throw TComponentDestroyed{};
  }

  TTavGPSReceiverX& Rx_;
  const TLiveFrame& Frame_;
};

// The change events of one sentence, in this order: 2D, 3D, latitude, longitude, altitude,
// speed, heading; none after a handler's Close or destruction of the component.
void RaiseChangeEvents(TTavGPSReceiverX& rx, TChangeMask changes, const TLiveFrame& frame) {
  const TGPSPosition& p = rx.Position();
  const auto latitude = [&p] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(p.LatitudeDegree, p.LatitudeMinute,
                                                 p.LatitudeSecond, p.LatitudeDirection);
  };
  const auto longitude = [&p] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(p.LongitudeDegree, p.LongitudeMinute,
                                                 p.LongitudeSecond, p.LongitudeDirection);
  };
  const auto stopped = [&frame] { return frame.Stopped(); };
  // The decimal degrees are worked out for a handler only; the slot is read only while the
  // component still lives.
  if ((changes & (chLatitude | chLongitude)) && !stopped() && rx.OnPosition2DChange) {
    RaiseEvent(rx.OnPosition2DChange, rx, latitude(), longitude());
  }
  // Read again after the 2D handler, which may have changed the position.
  if ((changes & (chLatitude | chLongitude | chAltitude)) && !stopped() &&
      rx.OnPosition3DChange) {
    RaiseEvent(rx.OnPosition3DChange, rx, latitude(), longitude(), p.Altitude);
  }
  if ((changes & chLatitude) && !stopped()) {
    RaiseEvent(rx.OnLatitudeChange, rx, p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond,
               p.LatitudeDirection);
  }
  if ((changes & chLongitude) && !stopped()) {
    RaiseEvent(rx.OnLongitudeChange, rx, p.LongitudeDegree, p.LongitudeMinute,
               p.LongitudeSecond, p.LongitudeDirection);
  }
  if ((changes & chAltitude) && !stopped()) RaiseEvent(rx.OnAltitudeChange, rx, p.Altitude);
  if ((changes & chSpeed) && !stopped()) RaiseEvent(rx.OnSpeedChange, rx, p.SpeedKmh);
  if ((changes & chHeading) && !stopped()) RaiseEvent(rx.OnHeadingChange, rx, p.Heading);
}

}  // namespace

bool TTavGPSReceiverX::ParseSentence(const TKnownSentence& sentence, const TLiveFrame& frame) {
  ++SentencesDecoded_;
  // Counted by hand: a handler that destroyed the component took the count with it.
  ++HandlerDepth_;
  try {
    TComponentEvents events(*this, frame);
    if (const TChangeMask changes = DecodeSentence(sentence, Fix_, events)) {
      RaiseChangeEvents(*this, changes, frame);
    }
  } catch (...) {
    // Received data and the host's handlers must not break the stream: the rest of this
    // sentence is dropped and the next one is decoded as usual.
  }
  if (frame.Destroyed()) return false;
  --HandlerDepth_;
  return true;
}

}  // namespace tavgps
