#pragma once
// For tests of a decoder's records alone: its announcements go nowhere.
#include <string>

#include "nmea/SentenceTable.h"

namespace tavgps::test {

class TNoEvents : public IDecoderEvents {
 public:
  void SatelliteReceived(const TSatellite&) override {}
  void SatellitesReceived() override {}
  void Arrived(const std::string&, double) override {}
};

}  // namespace tavgps::test
