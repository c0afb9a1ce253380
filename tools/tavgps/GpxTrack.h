#pragma once
// A recording as a GPX 1.1 track: one track point per epoch (a GGA's time), from the first GGA
// of that time the component accepts while it holds a fix, with the component's fix at that
// moment (time, lat/lon, ele, fix, sat, hdop).
#include <istream>
#include <ostream>
#include <string>

#include "tavgps/ReadingOptions.h"

namespace tavgps::tool {

struct TGpxOptions {
  bool ForceCheckSum = true;
  TReadingOptions Reading;
  std::string TrackName;
  TInputReview* Review = nullptr;  // when given, filled with what was read
};

// Writes the whole GPX document; returns the number of track points.
std::size_t WriteGpxTrack(std::istream& recording, std::ostream& gpx, const TGpxOptions& options);

}  // namespace tavgps::tool
