#pragma once
// The fix records: plain data written only by the sentence decoders.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/SatelliteSky.h"
#include "base/Types.h"

namespace tavgps {

struct TGPSPosition {
  std::int32_t LatitudeDegree = 0;
  std::int32_t LatitudeMinute = 0;
  double LatitudeSecond = 0.0;
  TCardinalPoint LatitudeDirection = cpNorth;
  std::int32_t LongitudeDegree = 0;
  std::int32_t LongitudeMinute = 0;
  double LongitudeSecond = 0.0;
  TCardinalPoint LongitudeDirection = cpEast;
  double Altitude = 0.0;
  double Heading = 0.0;
  double SpeedKnots = 0.0;
  double SpeedKmh = 0.0;
  double MagneticVariation = 0.0;
  TCardinalPoint MagneticVariationDirection = cpWest;
  double MagneticHeading = 0.0;
  std::int32_t Day = 1;
  std::int32_t Month = 1;
  std::int32_t Year = 1900;
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  std::int32_t Second = 0;
  std::int32_t Millisecond = 0;
  std::int32_t SatelliteCount = 0;
  double PDOP = 0.0;
  double HDOP = 0.0;
  double VDOP = 0.0;
  double GeoHeight = 0.0;
  std::int32_t Fix = 0;
  std::int32_t Mode1 = 1;
  std::int32_t Mode2 = 1;
  // Satellites in view from each talker's last GSV cycle of each signal. Each object keeps its
  // address while it is in view (and after, until its entry is taken again), so a reference
  // handed to an event handler stays valid.
  TSatelliteSky Satellites;
};

struct TReceiverStatus {
  double BeaconSignalStrength = 0.0;
  double BeaconSignalToNoise = 0.0;
  double BeaconFrequency = 0.0;
  double BeaconBitRate = 0.0;
};

struct TNavigationInfo {
  std::string OriginWaypoint;
  std::string DestinationWaypoint;
  double DestinationRange = -1.0;  // -1.0 until a range is received
  double DestinationBearing = 0.0;
  double DestinationBearingMagnetic = 0.0;
  double ClosingVelocity = 0.0;
  double CrossTrackError = 0.0;
  std::uint8_t SteerDirection = 0;  // 0 none, 1 left, 2 right
};

// The three records a decoder may write.
struct TFixRecords {
  TGPSPosition Position;
  TReceiverStatus Status;
  TNavigationInfo Navigation;
  // How many sentences have been decoded: tells the GSA decoder whether the one before it was
  // a GSA too.
  std::uint32_t DecodedSentences = 0;
};

}  // namespace tavgps
