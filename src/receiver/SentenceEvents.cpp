// One accepted sentence: decoded into the fix records, then the events of what it changed.
#include "base/RaiseEvent.h"
#include "nmea/SentenceTable.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

// The decoders' announcements as the component's events.
// Once the component is closed (by a handler), none of them is raised any more.
class TComponentEvents : public IDecoderEvents {
 public:
  TComponentEvents(TTavGPSReceiverX& rx, const std::uint32_t& closes)
      : Rx_(rx), Closes_(closes), Before_(closes) {}
  bool Halted() const { return Closes_ != Before_; }
  void SatelliteReceived(const TSatellite& satellite) override {
    if (!Halted()) RaiseEvent(Rx_.OnSatelliteReceive, Rx_, satellite);
  }
  void SatellitesReceived() override {
    if (!Halted()) RaiseEvent(Rx_.OnSatellitesReceive, Rx_);
  }
  void Arrived(const std::string& waypoint, double circleRadius) override {
    if (!Halted()) RaiseEvent(Rx_.OnArrival, Rx_, waypoint, circleRadius);
  }

 private:
  TTavGPSReceiverX& Rx_;
  const std::uint32_t& Closes_;
  const std::uint32_t Before_;
};

// The change events of one sentence, in this order: 2D, 3D, latitude, longitude, altitude,
// speed, heading; those after a handler's Close are not raised.
void RaiseChangeEvents(TTavGPSReceiverX& rx, TChangeMask changes, const TComponentEvents& events) {
  const TGPSPosition& p = rx.Position();
  const auto latitude = [&p] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(p.LatitudeDegree, p.LatitudeMinute,
                                                 p.LatitudeSecond, p.LatitudeDirection);
  };
  const auto longitude = [&p] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(p.LongitudeDegree, p.LongitudeMinute,
                                                 p.LongitudeSecond, p.LongitudeDirection);
  };
  const auto halted = [&events] { return events.Halted(); };
  if ((changes & (chLatitude | chLongitude)) && !halted()) {
    RaiseEvent(rx.OnPosition2DChange, rx, latitude(), longitude());
  }
  // Read again after the 2D handler, which may have changed the position.
  if ((changes & (chLatitude | chLongitude | chAltitude)) && !halted()) {
    RaiseEvent(rx.OnPosition3DChange, rx, latitude(), longitude(), p.Altitude);
  }
  if ((changes & chLatitude) && !halted()) {
    RaiseEvent(rx.OnLatitudeChange, rx, p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond,
               p.LatitudeDirection);
  }
  if ((changes & chLongitude) && !halted()) {
    RaiseEvent(rx.OnLongitudeChange, rx, p.LongitudeDegree, p.LongitudeMinute,
               p.LongitudeSecond, p.LongitudeDirection);
  }
  if ((changes & chAltitude) && !halted()) RaiseEvent(rx.OnAltitudeChange, rx, p.Altitude);
  if ((changes & chSpeed) && !halted()) RaiseEvent(rx.OnSpeedChange, rx, p.SpeedKmh);
  if ((changes & chHeading) && !halted()) RaiseEvent(rx.OnHeadingChange, rx, p.Heading);
}

}  // namespace

void TTavGPSReceiverX::ParseSentence(const TKnownSentence& sentence) {
  ++SentencesDecoded_;
  const THandlerScope scope(HandlerDepth_);
  try {
    TComponentEvents events(*this, Closes_);
    if (const TChangeMask changes = DecodeSentence(sentence, Fix_, events)) {
      RaiseChangeEvents(*this, changes, events);
    }
  } catch (...) {
    // Received data and the host's handlers must not break the stream: the rest of this
    // sentence is dropped and the next one is decoded as usual.
  }
}

}  // namespace tavgps
