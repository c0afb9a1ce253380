// Decoders of the position and motion sentences: GGA, GNS, GLL, RMC, VTG, ZDA, HDT and THS.
#include <cstring>

#include "geo/Units.h"
#include "nmea/DecoderRules.h"
#include "nmea/SentenceTable.h"

namespace tavgps {
namespace {

// One coordinate of the fix with the letter of its positive hemisphere.
struct TCoordinateSlot {
  std::int32_t& Degree;
  std::int32_t& Minute;
  double& Second;
  TCardinalPoint& Direction;
  char PositiveLetter;
  TCardinalPoint Positive;
  TCardinalPoint Negative;
  TCoordinateMemo& Memo;
};

TCoordinateSlot Latitude(TFixRecords& fix) {
  TGPSPosition& p = fix.Position;
  return {p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond, p.LatitudeDirection,
          'N', cpNorth, cpSouth, fix.LatitudeRead};
}
TCoordinateSlot Longitude(TFixRecords& fix) {
  TGPSPosition& p = fix.Position;
  return {p.LongitudeDegree, p.LongitudeMinute, p.LongitudeSecond, p.LongitudeDirection,
          'E', cpEast, cpWest, fix.LongitudeRead};
}

// A coordinate field: looked up when its bytes are those read last; only its minute fraction
// read when its bytes up to the point are; else read and kept.
inline bool ReadKeptCoordinate(std::string_view field, TCoordinateMemo& memo,
                               TCoordinateParts& read) {
  const TFieldKey key = KeyOf(field);
  if (memo.Field.Find(key, read)) return true;
  if (memo.Point != 0 && key.Size >= 8 &&
      TCoordinateMemo::WholeOf(field.data(), memo.Point) == memo.Whole &&
      ReadCoordinateFraction(field, memo.Point, read.Second)) {
    read.Degree = memo.Degree;
    read.Minute = memo.Minute;
    memo.Field.Keep(key, read);
    return true;
  }
  const auto fresh = ReadCoordinate(field);
  if (!fresh) return false;
  read = *fresh;
  memo.Field.Keep(key, read);
  memo.Point = UsualCoordinatePoint(field);
  if (memo.Point != 0) {
    memo.Whole = TCoordinateMemo::WholeOf(field.data(), memo.Point);
    memo.Degree = read.Degree;
    memo.Minute = read.Minute;
  }
  return true;
}

// The coordinate field and its hemisphere field. An unreadable coordinate or an empty
// hemisphere keeps its stored part.
// Inline into the decoders: it runs for every coordinate of every fix.
[[gnu::always_inline]] inline void StoreCoordinatePair(TFieldWalk& fields, TCoordinateSlot slot,
                                                       TChangeMask& changes, TChange change) {
  TCoordinateParts read;
  if (ReadKeptCoordinate(fields.Next(), slot.Memo, read)) {
    if (read.Degree != slot.Degree || read.Minute != slot.Minute ||
        !(read.Second == slot.Second)) {
      changes |= change;
    }
    slot.Degree = read.Degree;
    slot.Minute = read.Minute;
    slot.Second = read.Second;
  }
  const std::string_view hemisphere = fields.Next();
  if (hemisphere.empty()) return;
  const TCardinalPoint direction =
      IsLetterField(hemisphere, slot.PositiveLetter) ? slot.Positive : slot.Negative;
  if (direction != slot.Direction) changes |= change;
  slot.Direction = direction;
}

// "A" keeps a differential fix from GGA and turns no fix into a fix; anything else is no fix.
void ApplyFixStatus(std::string_view status, TGPSPosition& p) {
  if (IsLetterField(status, 'A')) {
    if (p.Fix == 0) p.Fix = 1;
  } else {
    p.Fix = 0;
  }
}

// GNS's mode letter as the GGA quality it stands for: N no fix, A autonomous, D differential,
// P precise, R RTK fixed, F RTK float, E estimated, M manual input, S simulator; -1 for any
// other character.
constexpr std::int32_t ModeQuality(char letter) {
  switch (letter) {
    case 'N': return 0;
    case 'A': return 1;
    case 'D': return 2;
    case 'P': return 3;
    case 'R': return 4;
    case 'F': return 5;
    case 'E': return 6;
    case 'M': return 7;
    case 'S': return 8;
    default: return -1;
  }
}

// The systems' letters together give the best of their fixes: RTK fixed, RTK float,
// differential, precise, autonomous, then the estimated, manual and simulated ones.
constexpr int QualityRank(std::int32_t quality) {
  constexpr int Ranks[] = {0, 4, 6, 5, 8, 7, 3, 2, 1};
  return Ranks[quality];
}

// The mode field when it is one to eight mode letters (either case): its fix quality, with the
// letters stored upper-cased as sent. Anything else keeps both as they were.
void StoreModes(std::string_view field, TGPSPosition& p, TPositionModes& modes) {
  if (field.empty() || field.size() > TPositionModes::MaxLetters) return;
  std::array<char, TPositionModes::MaxLetters> letters{};
  std::int32_t best = 0;
  for (std::size_t i = 0; i < field.size(); ++i) {
    char c = field[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    const std::int32_t quality = ModeQuality(c);
    if (quality < 0) return;
    if (QualityRank(quality) > QualityRank(best)) best = quality;
    letters[i] = c;
  }
  p.Fix = best;
  modes.Letters = letters;
  modes.Size = static_cast<std::uint8_t>(field.size());
}

// A true heading field: a number that is not empty.
bool ReadHeading(std::string_view field, double& heading) {
  if (field.empty()) return false;
  const auto read = ReadNumber(field);
  if (!read) return false;
  heading = *read;
  return true;
}

// RMC's speed in knots (and km/h) and its course.
TMotionParts ReadMotion(std::string_view speed, std::string_view course) {
  TMotionParts motion;
  if (const auto knots = ReadNumber(speed)) {
    motion.HasSpeed = true;
    motion.SpeedKnots = *knots;
    motion.SpeedKmh = geo::KnotsToKmh(*knots);
  }
  if (const auto degrees = ReadNumber(course)) {
    motion.HasCourse = true;
    motion.Course = *degrees;
  }
  return motion;
}

// RMC from its date on, the walk at the date: ddmmyy, variation, E/W.
TDateTailParts ReadDateTail(TFieldWalk& fields) {
  TDateTailParts tail;
  if (const auto date = ReadDate(fields.Peek())) {
    tail.HasDate = true;
    tail.Day = date->Day;
    tail.Month = date->Month;
    tail.Year = date->Year;
  }
  if (const auto variation = ReadNumber(fields.Next())) {
    tail.HasVariation = true;
    tail.Variation = *variation;
  }
  const std::string_view direction = fields.NextLast();
  if (!direction.empty()) {
    tail.HasDirection = true;
    tail.Direction = IsLetterField(direction, 'E') ? cpEast : cpWest;
  }
  return tail;
}

// VTG's fields, the walk at the first: true T magnetic M knots N km/h K.
TCourseParts ReadCourse(TFieldWalk& fields, const TFieldMemo<TMotionParts>& motions) {
  TCourseParts course;
  const auto read = [&course](std::string_view field, double& value, std::uint8_t part) {
    if (const auto number = ReadNumber(field)) {
      value = *number;
      course.Readable |= part;
    }
  };
  const std::string_view heading = fields.Peek();
  fields.Skip();
  read(fields.Next(), course.Magnetic, TCourseParts::MagneticHeading);
  fields.Skip();
  const std::string_view knots = fields.Next();
  fields.Skip();
  read(fields.Next(), course.SpeedKmh, TCourseParts::Kmh);
  // The true course and the knots are most often those of the RMC just before: its speed and
  // course as RMC's key ("knots,course") find them.
  TMotionParts motion;
  const std::size_t size = knots.size() + 1 + heading.size();
  if (size >= 4 && size <= 16) {
    char both[16];
    // An empty field may have no bytes at all to copy from.
    if (!knots.empty()) std::memcpy(both, knots.data(), knots.size());
    both[knots.size()] = ',';
    if (!heading.empty()) std::memcpy(both + knots.size() + 1, heading.data(), heading.size());
    if (motions.Find(KeyOf(std::string_view(both, size)), motion)) {
      if (motion.HasCourse) {
        course.Heading = motion.Course;
        course.Readable |= TCourseParts::TrueHeading;
      }
      if (motion.HasSpeed) {
        course.SpeedKnots = motion.SpeedKnots;
        course.Readable |= TCourseParts::Knots;
      }
      return course;
    }
  }
  read(heading, course.Heading, TCourseParts::TrueHeading);
  read(knots, course.SpeedKnots, TCourseParts::Knots);
  return course;
}

}  // namespace

// $GPZDA,201530.00,04,07,2002,00,00*60
//        time      dd mm yyyy zone-hours zone-minutes
// Day, month and year end the sentence when unreadable; the year needs the "," after it.
TChangeMask DecodeZDA(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  StoreTime(fields.Next(), fix);
  const auto day = ReadInteger(fields.Next());
  if (!day) return 0;
  p.Day = *day;
  const auto month = ReadInteger(fields.Next());
  if (!month) return 0;
  p.Month = *month;
  const auto year = ReadInteger(fields.Next());
  if (!year) return 0;
  p.Year = *year;
  return 0;
}

// $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47
//        time   latitude N longitude E quality used hdop altitude M geoid M age station
TChangeMask DecodeGGA(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  TChangeMask changes = 0;
  StoreTime(fields.Next(), fix);
  StoreCoordinatePair(fields, Latitude(fix), changes, chLatitude);
  StoreCoordinatePair(fields, Longitude(fix), changes, chLongitude);
  p.Fix = ReadInteger(fields.Next()).value_or(0);
  StoreInteger(fields.Next(), p.SatelliteCount);
  StoreNumber(fields.Next(), p.HDOP);
  StoreWatched(fields.Next(), p.Altitude, changes, chAltitude);
  fields.Skip();
  fix.GeoidRead.Read(fields.Next(), p.GeoHeight, [](std::string_view f) { return ReadNumber(f); });
  return changes;
}

// $GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,,V*0A
//        time      latitude S longitude E modes used hdop altitude geoid age station status
// As GGA, field for field, with one mode letter per system in place of the quality: all "N"
// is no fix (Fix 0), as GGA's quality 0 is.
TChangeMask DecodeGNS(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  TChangeMask changes = 0;
  StoreTime(fields.Next(), fix);
  StoreCoordinatePair(fields, Latitude(fix), changes, chLatitude);
  StoreCoordinatePair(fields, Longitude(fix), changes, chLongitude);
  StoreModes(fields.Next(), p, fix.PositionModes);
  StoreInteger(fields.Next(), p.SatelliteCount);
  StoreNumber(fields.Next(), p.HDOP);
  StoreWatched(fields.Next(), p.Altitude, changes, chAltitude);
  StoreNumber(fields.Next(), p.GeoHeight);
  return changes;
}

// $GPGLL,4916.45,N,12311.12,W,225444,A,A*5C
//        latitude N longitude W time status mode
TChangeMask DecodeGLL(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  TChangeMask changes = 0;
  StoreCoordinatePair(fields, Latitude(fix), changes, chLatitude);
  StoreCoordinatePair(fields, Longitude(fix), changes, chLongitude);
  StoreTime(fields.Next(), fix);
  ApplyFixStatus(fields.NextLast(), p);
  return changes;
}

// $GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A
//        time   status latitude N longitude E knots course ddmmyy variation E/W
TChangeMask DecodeRMC(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  TChangeMask changes = 0;
  StoreTime(fields.Next(), fix);
  ApplyFixStatus(fields.Next(), p);
  StoreCoordinatePair(fields, Latitude(fix), changes, chLatitude);
  StoreCoordinatePair(fields, Longitude(fix), changes, chLongitude);
  const std::string_view speed = fields.Next();
  const std::string_view course = fields.Next();
  TMotionParts motion;
  if (fields.HasComma()) {
    // Both fields and the "," between them, as one key: a receiver at rest or moving steadily
    // repeats them.
    const TFieldKey both = KeyOf(std::string_view(speed.data(), speed.size() + 1 + course.size()));
    if (!fix.MotionRead.Find(both, motion)) {
      motion = ReadMotion(speed, course);
      fix.MotionRead.Keep(both, motion);
    }
  } else {
    motion = ReadMotion(speed, course);
  }
  if (motion.HasSpeed) {
    if (!(motion.SpeedKnots == p.SpeedKnots)) changes |= chSpeed;
    p.SpeedKnots = motion.SpeedKnots;
    p.SpeedKmh = motion.SpeedKmh;
  }
  if (motion.HasCourse) {
    if (!(motion.Course == p.Heading)) changes |= chHeading;
    p.Heading = motion.Course;
  }
  fields.Skip();
  const std::string_view rest = fields.Cursor();
  TDateTailParts tail;
  if (!fix.DateTailRead.Find(rest, tail)) {
    tail = ReadDateTail(fields);
    fix.DateTailRead.Keep(rest, tail);
  }
  if (tail.HasDate) {
    p.Day = tail.Day;
    p.Month = tail.Month;
    p.Year = tail.Year;
  }
  if (tail.HasVariation) p.MagneticVariation = tail.Variation;
  if (tail.HasDirection) p.MagneticVariationDirection = tail.Direction;
  return changes;
}

// $GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A*28
//        true T magnetic M knots N km/h K mode
TChangeMask DecodeVTG(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  fields.Skip();
  const std::string_view rest = fields.Cursor();
  TCourseParts course;
  if (!fix.CourseRead.Find(rest, course)) {
    course = ReadCourse(fields, fix.MotionRead);
    fix.CourseRead.Keep(rest, course);
  }
  TChangeMask changes = 0;
  if (course.Readable & TCourseParts::TrueHeading) {
    if (!(course.Heading == p.Heading)) changes |= chHeading;
    p.Heading = course.Heading;
  }
  if (course.Readable & TCourseParts::MagneticHeading) p.MagneticHeading = course.Magnetic;
  if (course.Readable & TCourseParts::Knots) {
    if (!(course.SpeedKnots == p.SpeedKnots)) changes |= chSpeed;
    p.SpeedKnots = course.SpeedKnots;
  }
  if (course.Readable & TCourseParts::Kmh) p.SpeedKmh = course.SpeedKmh;
  return changes;
}

// $HEHDT,274.07,T*19
//        heading T
TChangeMask DecodeHDT(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TTrueHeadingInfo& h = fix.TrueHeading;
  if (!ReadHeading(NextField(fields), h.Heading)) return 0;
  h.Source = THeadingSource::HDT;
  h.Mode = 0;
  return 0;
}

// $INTHS,77.52,E*24
//        heading mode (A autonomous, E estimated, M manual, S simulator, V not valid)
// A heading that is not valid is no heading: -1 with the mode V, not the last one kept as if
// it still held. A sentence without a readable mode, or a valid one without a heading, stores
// nothing.
TChangeMask DecodeTHS(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TTrueHeadingInfo& h = fix.TrueHeading;
  const std::string_view heading = NextField(fields);
  const std::string_view mode = NextField(fields);
  char letter = 0;
  for (const char c : {'A', 'E', 'M', 'S', 'V'}) {
    if (IsLetterField(mode, c)) letter = c;
  }
  if (letter == 0) return 0;
  if (letter == 'V') {
    h.Heading = -1.0;
  } else if (!ReadHeading(heading, h.Heading)) {
    return 0;
  }
  h.Source = THeadingSource::THS;
  h.Mode = letter;
  return 0;
}

}  // namespace tavgps
