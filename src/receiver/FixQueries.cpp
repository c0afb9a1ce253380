/*
 * Answers the date, variation and coordinate queries from the position stored in Fix_. Each call
 * computes its result anew, so two calls may see different fixes if one arrives in between. The
 * numeric coordinates all start from CurrentPoint, while the texts take the degree, minute and
 * second fields directly and ask the environment for the separator.
 */
#include "geo/Angles.h"
#include "receiver/DateTime.h"
#include "receiver/FixText.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

double TTavGPSReceiverX::GetUTCDateTime() const {
  const TGPSPosition& p = Fix_.Position;
  // The parts are taken as 16-bit words, as the date-time encoder has always taken them.
  auto word = [](std::int32_t v) { return static_cast<std::uint16_t>(v); };
  // Parts that form no valid date give 0.0, the same number as midnight on 1899-12-30. A negative
  // part wraps to a large word, -1 to 65535, and so fails the range test.
  return EncodeDateTime(word(p.Year), word(p.Month), word(p.Day), word(p.Hour), word(p.Minute),
                        word(p.Second), word(p.Millisecond))
      .value_or(0.0);
}

double TTavGPSReceiverX::GetLocalDateTime() const {
  return LocalFromUTC(GetUTCDateTime(), Services_.Environment->TimeZone());
}

// West counts as negative; with any other direction the stored value is returned as it is.
double TTavGPSReceiverX::GetMagnetic_Variation() const {
  return Fix_.Position.MagneticVariationDirection == cpWest ? -Fix_.Position.MagneticVariation
                                                        : Fix_.Position.MagneticVariation;
}

double TTavGPSReceiverX::GetLatitudeAsDecimalDegrees() const {
  return geo::DMSToDecimalDegrees(CurrentPoint().Latitude);
}

double TTavGPSReceiverX::GetLongitudeAsDecimalDegrees() const {
  return geo::DMSToDecimalDegrees(CurrentPoint().Longitude);
}

double TTavGPSReceiverX::GetLatitudeAsRadians() const {
  return geo::DecimalDegreesToRadians(GetLatitudeAsDecimalDegrees());
}

double TTavGPSReceiverX::GetLongitudeAsRadians() const {
  return geo::DecimalDegreesToRadians(GetLongitudeAsDecimalDegrees());
}

// The result is degrees and minutes run together, not decimal degrees, with south negative: 48 7
// 2.28 south gives "-4807.038".
std::string TTavGPSReceiverX::GetLatitudeAsStr() const {
  const TGPSPosition& p = Fix_.Position;
  return CoordinateAsStr(p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond, 2,
                         p.LatitudeDirection == cpSouth, Services_.Environment->DecimalSeparator());
}

// Longitude needs three degree digits, as it runs to 180.
std::string TTavGPSReceiverX::GetLongitudeAsStr() const {
  const TGPSPosition& p = Fix_.Position;
  return CoordinateAsStr(p.LongitudeDegree, p.LongitudeMinute, p.LongitudeSecond, 3,
                         p.LongitudeDirection == cpWest, Services_.Environment->DecimalSeparator());
}

TDMSPoint TTavGPSReceiverX::CurrentPoint() const {
  const TGPSPosition& p = Fix_.Position;
  return {{p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond, p.LatitudeDirection},
          {p.LongitudeDegree, p.LongitudeMinute, p.LongitudeSecond, p.LongitudeDirection}};
}

}  // namespace tavgps
