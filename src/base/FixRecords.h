#pragma once
// The fix records: plain data written only by the sentence decoders.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/FieldMemo.h"
#include "base/SatelliteSky.h"
#include "base/Types.h"
#include "base/WideFieldMemo.h"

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

// The receiver's error estimates from GST, in metres (the orientation in degrees from true
// north); -1 until a GST gives them.
struct TAccuracyInfo {
  double PseudorangeRms = -1.0;
  double ErrorEllipseMajor = -1.0;  // 1-sigma semi-major axis
  double ErrorEllipseMinor = -1.0;
  double ErrorEllipseOrientation = -1.0;
  double LatitudeError = -1.0;  // 1-sigma
  double LongitudeError = -1.0;
  double AltitudeError = -1.0;
};

enum class THeadingSource : std::uint8_t { None = 0, HDT = 1, THS = 2 };

// The true heading of HDT or THS, in degrees; -1 until one gives it, and while a THS says it
// is not valid.
struct TTrueHeadingInfo {
  double Heading = -1.0;
  THeadingSource Source = THeadingSource::None;
  char Mode = 0;  // THS's mode letter (A, E, M, S, V); 0 for HDT and none
};

// GBS: the expected errors of the position in metres, and the satellite most likely failed
// with its figures. The errors are -1 until given; the satellite (0 none) and its figures
// (-1 not given) are those of the last GBS.
struct TFaultDetection {
  double LatitudeError = -1.0;
  double LongitudeError = -1.0;
  double AltitudeError = -1.0;
  std::int32_t Satellite = 0;
  double Probability = -1.0;
  double Bias = -1.0;
  double BiasDeviation = -1.0;
};

// The receiver's own messages (TXT): the last complete one and how many have completed, and
// the parts of the one being joined. Both texts have their room from the start and never grow
// beyond it, so joining allocates nothing.
struct TReceiverText {
  static constexpr std::size_t MaxBytes = 1024;  // a longer message is cut here
  TReceiverText() {
    Text.reserve(MaxBytes);
    Pending.reserve(MaxBytes);
  }
  std::string Text;
  std::uint32_t Count = 0;
  std::string Pending;
  std::int32_t PendingTotal = 0;  // 0: no message being joined
  std::int32_t PendingNext = 0;   // the part number awaited
  std::int32_t PendingId = 0;
};

// GNS's mode letters as sent, one per system ("AAN"); empty until a GNS. Longer ones are not
// read.
struct TPositionModes {
  static constexpr std::size_t MaxLetters = 8;
  std::array<char, MaxLetters> Letters{};
  std::uint8_t Size = 0;
};

// What the rests of sentences kept by their bytes read as; each part only when readable.
// RMC from its date on: the date, the magnetic variation and its direction.
struct TDateTailParts {
  bool HasDate = false;
  std::int32_t Day = 0;
  std::int32_t Month = 0;
  std::int32_t Year = 0;
  bool HasVariation = false;
  double Variation = 0.0;
  bool HasDirection = false;
  TCardinalPoint Direction = cpWest;
};
// A time field's parts, and the milliseconds they come to from midnight.
struct TNotedTime {
  TTimeParts Parts;
  std::int64_t Milliseconds = 0;
};
// RMC's speed in knots (and km/h) and its course.
struct TMotionParts {
  bool HasSpeed = false;
  double SpeedKnots = 0.0;
  double SpeedKmh = 0.0;
  bool HasCourse = false;
  double Course = 0.0;
};
// VTG's numbers: true and magnetic heading, knots and km/h.
struct TCourseParts {
  enum : std::uint8_t { TrueHeading = 1, MagneticHeading = 2, Knots = 4, Kmh = 8 };
  std::uint8_t Readable = 0;
  double Heading = 0.0;
  double Magnetic = 0.0;
  double SpeedKnots = 0.0;
  double SpeedKmh = 0.0;
};

// The records a decoder may write.
struct TFixRecords {
  TGPSPosition Position;
  TReceiverStatus Status;
  TNavigationInfo Navigation;
  TAccuracyInfo Accuracy;
  TTrueHeadingInfo TrueHeading;
  TFaultDetection Faults;
  TReceiverText ReceiverText;
  TPositionModes PositionModes;
  // The time and the coordinates last read, and the rests of sentences, by their bytes: what
  // the next sentence repeats byte for byte is not read again.
  TFieldMemo<TNotedTime> TimeRead;
  TCoordinateMemo LatitudeRead;
  TCoordinateMemo LongitudeRead;
  TFieldMemo<TMotionParts> MotionRead;                // RMC's speed and course together
  TRestMemo<TDateTailParts, 32> DateTailRead;         // RMC from its date on
  TRestMemo<TCourseParts, 56> CourseRead;             // VTG after its address
  TFieldMemo<double> GeoidRead;
  // BWC repeats the range and bearing of the RMB before it; its magnetic bearing changes
  // slowly.
  TFieldMemo<double> RangeRead;
  TFieldMemo<double> BearingRead;
  TFieldMemo<double> MagneticBearingRead;
  // GSA's position, horizontal and vertical dilutions by the bytes of the three fields: the
  // GSAs of an epoch, one per system, repeat them.
  TWideFieldMemo<std::array<std::optional<double>, 3>> DilutionsRead;
  // How many sentences have been decoded: tells the GSA decoder whether the one before it was
  // a GSA too.
  std::uint32_t DecodedSentences = 0;
};

}  // namespace tavgps
