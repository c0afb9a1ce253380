// One accepted sentence: decoded into the fix records, then the events of what it changed.
#include "base/RaiseEvent.h"
#include "nmea/SentenceTable.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

// The decoders' announcements as the component's events.
class TComponentEvents : public IDecoderEvents {
 public:
  explicit TComponentEvents(TTavGPSReceiverX& rx) : Rx_(rx) {}
  void SatelliteReceived(const TSatellite& satellite) override {
    RaiseEvent(Rx_.OnSatelliteReceive, Rx_, satellite);
  }
  void SatellitesReceived() override { RaiseEvent(Rx_.OnSatellitesReceive, Rx_); }
  void Arrived(const std::string& waypoint, double circleRadius) override {
    RaiseEvent(Rx_.OnArrival, Rx_, waypoint, circleRadius);
  }

 private:
  TTavGPSReceiverX& Rx_;
};

// The change events of one sentence, in this order: 2D, 3D, latitude, longitude, altitude,
// speed, heading.
void RaiseChangeEvents(TTavGPSReceiverX& rx, TChangeMask changes) {
  const TGPSPosition& p = rx.Position();
  const auto latitude = [&p] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(p.LatitudeDegree, p.LatitudeMinute,
                                                 p.LatitudeSecond, p.LatitudeDirection);
  };
  const auto longitude = [&p] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(p.LongitudeDegree, p.LongitudeMinute,
                                                 p.LongitudeSecond, p.LongitudeDirection);
  };
  // The decimal degrees are worked out for a handler only.
  if ((changes & (chLatitude | chLongitude)) && rx.OnPosition2DChange) {
    RaiseEvent(rx.OnPosition2DChange, rx, latitude(), longitude());
  }
  // Read again after the 2D handler, which may have changed the position.
  if ((changes & (chLatitude | chLongitude | chAltitude)) && rx.OnPosition3DChange) {
    RaiseEvent(rx.OnPosition3DChange, rx, latitude(), longitude(), p.Altitude);
  }
  if (changes & chLatitude) {
    RaiseEvent(rx.OnLatitudeChange, rx, p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond,
               p.LatitudeDirection);
  }
  if (changes & chLongitude) {
    RaiseEvent(rx.OnLongitudeChange, rx, p.LongitudeDegree, p.LongitudeMinute,
               p.LongitudeSecond, p.LongitudeDirection);
  }
  if (changes & chAltitude) RaiseEvent(rx.OnAltitudeChange, rx, p.Altitude);
  if (changes & chSpeed) RaiseEvent(rx.OnSpeedChange, rx, p.SpeedKmh);
  if (changes & chHeading) RaiseEvent(rx.OnHeadingChange, rx, p.Heading);
}

}  // namespace

void TTavGPSReceiverX::ParseSentence(const TKnownSentence& sentence) {
  ++SentencesDecoded_;
  const THandlerScope scope(HandlerDepth_);
  try {
    TComponentEvents events(*this);
    if (const TChangeMask changes = DecodeSentence(sentence, Fix_, events)) {
      RaiseChangeEvents(*this, changes);
    }
  } catch (...) {
    // Received data and the host's handlers must not break the stream: the rest of this
    // sentence is dropped and the next one is decoded as usual.
  }
}

}  // namespace tavgps
