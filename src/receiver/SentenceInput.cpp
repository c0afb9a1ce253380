// The component's NMEA input: framing, filter, log and hand-over to the decoder.
#include <exception>
#include <utility>

#include "base/RaiseEvent.h"
#include "nmea/SentenceFilter.h"
#include "nmea/SentenceFramer.h"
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
  if (changes & (chLatitude | chLongitude)) {
    RaiseEvent(rx.OnPosition2DChange, rx, latitude(), longitude());
  }
  if (changes & (chLatitude | chLongitude | chAltitude)) {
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

bool TTavGPSReceiverX::IsSentenceAccepted(std::string_view sentence) const {
  return PassesFilter(sentence, ForceCheckSum_, Commands_);
}

void TTavGPSReceiverX::ParseSentence(std::string_view sentence) {
  try {
    TComponentEvents events(*this);
    RaiseChangeEvents(*this, DecodeSentence(sentence, Fix_, events));
  } catch (...) {
    // Received data and the host's handlers must not break the stream: the rest of this
    // sentence is dropped and the next one is decoded as usual.
  }
}

bool TTavGPSReceiverX::AcceptAndLog(std::string_view sentence) {
  if (!IsSentenceAccepted(sentence)) return false;
  if (NMEALog_) {
    // A log that cannot be written costs its line only: the sentence is still decoded and
    // the next one tries the log again.
    try {
      WriteLog(sentence);
    } catch (const std::exception&) {
    }
  }
  return true;
}

std::vector<std::string> TTavGPSReceiverX::ExtractSentences(std::string_view chunk) {
  std::vector<std::string> sentences;
  FrameSentences(PendingData_, JoinedSentence_, chunk, [&](std::string_view sentence) {
    if (AcceptAndLog(sentence)) sentences.emplace_back(sentence);
  });
  return sentences;
}

void TTavGPSReceiverX::ProcessReceived(std::string_view chunk) {
  // Same framing as ExtractSentences, without copying each sentence. The scratch is held
  // locally while the sentences are decoded: a handler may feed the component a chunk of its
  // own, which must not overwrite the sentences still to be decoded.
  std::string joined = std::move(JoinedSentence_);
  std::vector<std::string_view> accepted = std::move(AcceptedSentences_);
  accepted.clear();
  FrameSentences(PendingData_, joined, chunk, [&](std::string_view sentence) {
    if (AcceptAndLog(sentence)) accepted.push_back(sentence);
  });
  for (const std::string_view sentence : accepted) ParseSentence(sentence);
  accepted.clear();
  JoinedSentence_ = std::move(joined);
  AcceptedSentences_ = std::move(accepted);
}

}  // namespace tavgps
