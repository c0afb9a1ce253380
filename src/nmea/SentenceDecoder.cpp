/*
 * Decodes one sentence at a time into the receiver. The address picks at most one branch from a
 * table; the branch gets the receiver, the field walk and a fresh set of marks. Only after it
 * returns are the marks turned into change events, whose values are read from the receiver's
 * position.
 */
#include "nmea/SentenceDecoder.h"

#include <array>

#include "nmea/Address.h"
#include "nmea/FieldWalk.h"
#include "receiver/RaiseEvent.h"

namespace tavgps {
namespace {

struct TBranchEntry {
  std::string_view Address;
  TSentenceDecoder::TBranch Branch;
};

constexpr std::array<TBranchEntry, 11> kBranches = {{
    {"$GPZDA", &TSentenceDecoder::DecodeZDA},
    {"$GPGGA", &TSentenceDecoder::DecodeGGA},
    {"$GPGLL", &TSentenceDecoder::DecodeGLL},
    {"$GPVTG", &TSentenceDecoder::DecodeVTG},
    {"$GPRMC", &TSentenceDecoder::DecodeRMC},
    {"$GPGSA", &TSentenceDecoder::DecodeGSA},
    {"$GPMSS", &TSentenceDecoder::DecodeMSS},
    {"$GPBWC", &TSentenceDecoder::DecodeBWC},
    {"$GPRMB", &TSentenceDecoder::DecodeRMB},
    {"$GPAAM", &TSentenceDecoder::DecodeAAM},
    {"$GPGSV", &TSentenceDecoder::DecodeGSV},
}};

}  // namespace

// Only the field is folded to upper case, so upperLetter must already be a capital: "a" matches
// 'A', while an empty field or "AA" matches nothing.
bool IsLetterField(std::string_view field, char upperLetter) {
  if (field.size() != 1) return false;
  char c = field[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c == upperLetter;
}

void TTavGPSReceiverX::ParseSentence(std::string_view sentence) {
  TSentenceDecoder::Decode(*this, sentence);
}

void TSentenceDecoder::Decode(TTavGPSReceiverX& rx, std::string_view sentence) {
  try {
    TChangeMarks marks;
    TFieldWalk fields(sentence);
    for (const TBranchEntry& entry : kBranches) {
      if (HasAddress(sentence, entry.Address)) {
        entry.Branch(rx, fields, marks);
        break;
      }
    }
    // A throw in the branch skips this call, so that sentence raises no change events. An unknown
    // address leaves every mark false, and nothing is raised.
    RaiseChangeEvents(rx, marks);
  } catch (...) {
    // Received data and the host's handlers must not break the stream: the rest of this
    // sentence is dropped and the next one is decoded as usual.
  }
}

// The combined events come first: a change of latitude alone raises 2D, 3D, then latitude. A
// handler that throws ends the sequence, dropping the events after it.
void TSentenceDecoder::RaiseChangeEvents(TTavGPSReceiverX& rx, const TChangeMarks& marks) {
  // A reference, not a copy: each event takes the values as they stand when it is raised.
  const TGPSPosition& p = rx.Position_;
  const auto latitude = [&p] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(p.LatitudeDegree, p.LatitudeMinute,
                                                 p.LatitudeSecond, p.LatitudeDirection);
  };
  const auto longitude = [&p] {
    return TTavGPSReceiverX::DMSToDecimalDegrees(p.LongitudeDegree, p.LongitudeMinute,
                                                 p.LongitudeSecond, p.LongitudeDirection);
  };
  if (marks.Latitude || marks.Longitude) {
    RaiseEvent(rx.OnPosition2DChange, rx, latitude(), longitude());
  }
  if (marks.Latitude || marks.Longitude || marks.Altitude) {
    RaiseEvent(rx.OnPosition3DChange, rx, latitude(), longitude(), p.Altitude);
  }
  if (marks.Latitude) {
    RaiseEvent(rx.OnLatitudeChange, rx, p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond,
               p.LatitudeDirection);
  }
  if (marks.Longitude) {
    RaiseEvent(rx.OnLongitudeChange, rx, p.LongitudeDegree, p.LongitudeMinute,
               p.LongitudeSecond, p.LongitudeDirection);
  }
  if (marks.Altitude) RaiseEvent(rx.OnAltitudeChange, rx, p.Altitude);
  // The event carries km/h, so a branch that marks Speed must have SpeedKmh up to date before it
  // returns.
  if (marks.Speed) RaiseEvent(rx.OnSpeedChange, rx, p.SpeedKmh);
  if (marks.Heading) RaiseEvent(rx.OnHeadingChange, rx, p.Heading);
}

}  // namespace tavgps
