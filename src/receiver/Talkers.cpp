// The talker setting and the satellites in view it governs.
#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

void TTavGPSReceiverX::SetTalkers(std::string_view value) {
  const auto talkers = TTalkerSet::Parse(value);
  if (!talkers) {
    throw EReceiverError("Invalid talker list \"" + std::string(value) +
                         "\": give two-letter talker identifiers separated by commas, or *.");
  }
  Talkers_ = *talkers;
  // One talker keeps its satellites until its next cycle, as a GPS receiver always has; with
  // several, one that falls silent must leave the sky of the others (the limit is the least
  // wait; a slow receiver's own cadence may make it longer).
  Fix_.Position.Satellites.SetAgeLimit(Talkers_.AdmitsSeveral() ? SatelliteAgeLimitMs : 0);
}

std::vector<TSatellite> TTavGPSReceiverX::SatellitesSnapshot() const {
  std::vector<TSatellite> snapshot;
  snapshot.reserve(Fix_.Position.Satellites.size());
  for (const TSatellite* satellite : Fix_.Position.Satellites) snapshot.push_back(*satellite);
  return snapshot;
}

}  // namespace tavgps
