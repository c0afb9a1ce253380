// Decoders of the satellite sentences: GSA and GSV.
#include <memory>

#include "base/TextFunctions.h"
#include "nmea/DecoderRules.h"
#include "nmea/SentenceTable.h"

namespace tavgps {

// $GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39
//        mode fix-type twelve satellite slots pdop hdop vdop
// The dilutions are found by position, so all twelve slots must be present.
TChangeMask DecodeGSA(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  p.Mode1 = fields.Next() == "M" ? 2 : 1;
  StoreInteger(fields.Next(), p.Mode2);
  fields.Skip(12);
  StoreNumber(fields.Next(), p.PDOP);
  StoreNumber(fields.Next(), p.HDOP);
  StoreNumber(fields.NextLast(), p.VDOP);
  return 0;
}

// $GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75
//        count number in-view, then up to four groups: prn elevation azimuth snr
// Sentence 1 of a cycle starts the list again; the one whose number equals the count (as
// text) completes the cycle.
TChangeMask DecodeGSV(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events) {
  TGPSPosition& p = fix.Position;
  const std::string_view count = fields.Next();
  const std::string_view number = fields.Next();
  const auto sentenceNumber = ReadInteger(number);
  if (!sentenceNumber) return 0;
  if (*sentenceNumber == 1) p.Satellites.clear();
  fields.Next();
  fields.Skip();
  // An error from an announcement leaves the list as far as it was filled; GSV reports no
  // change, so the component's guard around the decoder gives exactly that. The commas are counted once
  // and then counted down, so a long sentence is not recounted per group.
  std::int32_t commas = CommaCount(fields.Cursor());
  while (commas >= 3) {
    auto satellite = std::make_unique<TSatellite>();
    satellite->PseudoRandomCode = ReadInteger(fields.Peek()).value_or(0);
    satellite->Elevation = ReadInteger(fields.Next()).value_or(0);
    satellite->Azimuth = ReadInteger(fields.Next()).value_or(0);
    satellite->SignalToNoiseRatio = ReadInteger(fields.NextLast()).value_or(0);
    // The next group starts after the "," that ended the signal field; after a "*" no
    // group can follow.
    commas = fields.HasComma() ? commas - 4 : 0;
    fields.Skip();
    p.Satellites.push_back(std::move(satellite));
    events.SatelliteReceived(*p.Satellites.back());
  }
  if (!number.empty() && number == count && !p.Satellites.empty()) {
    events.SatellitesReceived();
  }
  return 0;
}

}  // namespace tavgps
