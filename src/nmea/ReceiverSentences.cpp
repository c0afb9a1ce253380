// Decoders of what the receiver says about itself: its error estimates (GST), its fault
// detection (GBS) and its text messages (TXT).
#include <algorithm>

#include "nmea/DecoderRules.h"
#include "nmea/SentenceTable.h"

namespace tavgps {
namespace {

// A figure the sentence gives: stored when the field is a readable number, not when empty.
void StoreGiven(std::string_view field, double& value) {
  if (!field.empty()) StoreNumber(field, value);
}

// A figure of the last report only: -1 when the field does not give it.
double GivenOrNone(std::string_view field) {
  if (field.empty()) return -1.0;
  return ReadNumber(field).value_or(-1.0);
}

}  // namespace

// $GPGST,172814.0,0.006,0.023,0.020,273.6,0.023,0.020,0.031*6A
//        time     rms   major minor orientation latitude longitude altitude (1-sigma, m)
// The time is that of a fix the position sentences give. An empty figure keeps the last one.
TChangeMask DecodeGST(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TAccuracyInfo& a = fix.Accuracy;
  NextField(fields);
  StoreGiven(NextField(fields), a.PseudorangeRms);
  StoreGiven(NextField(fields), a.ErrorEllipseMajor);
  StoreGiven(NextField(fields), a.ErrorEllipseMinor);
  StoreGiven(NextField(fields), a.ErrorEllipseOrientation);
  StoreGiven(NextField(fields), a.LatitudeError);
  StoreGiven(NextField(fields), a.LongitudeError);
  StoreGiven(NextField(fields), a.AltitudeError);
  return 0;
}

// $GPGBS,015509.00,-0.031,-0.186,0.219,19,0.000,-0.354,6.972*4D
//        time errors (latitude longitude altitude, m) satellite probability bias deviation
// The expected errors keep their last values when empty; the satellite and its figures are
// the last report's alone: a GBS that names no satellite clears them.
TChangeMask DecodeGBS(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TFaultDetection& f = fix.Faults;
  NextField(fields);
  StoreGiven(NextField(fields), f.LatitudeError);
  StoreGiven(NextField(fields), f.LongitudeError);
  StoreGiven(NextField(fields), f.AltitudeError);
  f.Satellite = ReadInteger(NextField(fields)).value_or(0);
  f.Probability = GivenOrNone(NextField(fields));
  f.Bias = GivenOrNone(NextField(fields));
  f.BiasDeviation = GivenOrNone(NextField(fields));
  return 0;
}

// $GPTXT,01,01,02,ANTSTATUS=OK*3B
//        total number id text
// A message is complete when its parts 1 to total arrived one after another with the same
// total and id; a part out of that order drops the message being joined. The text runs to
// the checksum, commas included.
TChangeMask DecodeTXT(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TReceiverText& t = fix.ReceiverText;
  const auto total = ReadInteger(NextField(fields));
  const auto number = ReadInteger(NextField(fields));
  const auto id = ReadInteger(NextField(fields));
  // A part without its text field is no part.
  if (!fields.HasComma() || !total || !number || *total < 1 || *total > 99 || *number < 1 ||
      *number > *total) {
    t.PendingTotal = 0;
    return 0;
  }
  fields.Skip();
  const std::string_view rest = fields.Cursor();
  const std::string_view text = rest.substr(0, std::min(rest.rfind('*'), rest.size()));
  const std::int32_t messageId = id.value_or(0);
  if (*number == 1) {
    t.Pending.clear();
    t.PendingTotal = *total;
    t.PendingId = messageId;
    t.PendingNext = 1;
  } else if (t.PendingTotal != *total || t.PendingId != messageId || t.PendingNext != *number) {
    t.PendingTotal = 0;
    return 0;
  }
  t.Pending.append(text.substr(0, TReceiverText::MaxBytes - t.Pending.size()));
  t.PendingNext = *number + 1;
  if (*number == *total) {
    t.Text.assign(t.Pending);
    ++t.Count;
    t.PendingTotal = 0;
  }
  return 0;
}

}  // namespace tavgps
