#pragma once
// The satellites in view, collected from the GSV and GSA sentences of the raw data the control
// hands out through its first interface (which has no satellite list of its own).
#include <string>
#include <string_view>
#include <vector>

#include "host/Readings.h"

class TSkyCollector {
 public:
  // Feeds raw received bytes; lines may be split across chunks.
  void Feed(std::string_view chunk);
  // Each talker's last complete GSV cycle, marked used from the last GSA sentences.
  std::vector<TSkySatellite> Satellites() const;

 private:
  void Sentence(std::string_view line);
  std::string Tail_;
  std::vector<TSkySatellite> Pending_, Sky_;
  std::vector<int> Used_;
  bool LastWasGsa_ = false;
};
