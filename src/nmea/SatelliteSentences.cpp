// Branches for the satellite sentences: GSA and GSV.
#include <memory>

#include "nmea/DecoderRules.h"
#include "nmea/SentenceDecoder.h"
#include "nmea/TextFunctions.h"

namespace tavgps {

// $GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39
//        mode fix-type twelve satellite slots pdop hdop vdop
// The dilutions are found by position, so all twelve slots must be present.
void TSentenceDecoder::DecodeGSA(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks&) {
  TGPSPosition& p = rx.Position_;
  p.Mode1 = fields.Next() == "M" ? 2 : 1;
  StoreInteger(fields.Next(), p.Mode2);
  fields.Skip(12);
  StoreNumber(fields.Next(), p.PDOP);
  StoreNumber(fields.Next(), p.HDOP);
  StoreNumber(fields.NextLast(), p.VDOP);
}

// $GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75
//        count number in-view, then up to four groups: prn elevation azimuth snr
// Sentence 1 of a cycle starts the list again; the one whose number equals the count (as
// text) completes the cycle.
void TSentenceDecoder::DecodeGSV(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks&) {
  TGPSPosition& p = rx.Position_;
  const std::string_view count = fields.Next();
  const std::string_view number = fields.Next();
  const auto sentenceNumber = ReadInteger(number);
  if (!sentenceNumber) return;
  if (*sentenceNumber == 1) p.Satellites.clear();
  fields.Next();
  fields.Skip();
  // An error from OnSatelliteReceive leaves the list as far as it was filled; GSV sets no
  // change mark, so the decoder's own guard gives exactly that.
  std::string_view cursor = fields.Cursor();
  std::int32_t commas = CommaCount(cursor);
  while (commas >= 3) {
    auto satellite = std::make_unique<TSatellite>();
    satellite->PseudoRandomCode = ReadInteger(PeekField(cursor)).value_or(0);
    cursor = SkipField(cursor);
    satellite->Elevation = ReadInteger(PeekField(cursor)).value_or(0);
    cursor = SkipField(cursor);
    satellite->Azimuth = ReadInteger(PeekField(cursor)).value_or(0);
    cursor = SkipField(cursor);
    satellite->SignalToNoiseRatio = ReadInteger(PeekLastField(cursor)).value_or(0);
    // The walk goes on after the "," or "*" that ended the signal field; the commas are
    // counted down so that a long sentence is not recounted per group.
    if (const auto comma = cursor.find(','); comma != std::string_view::npos) {
      cursor.remove_prefix(comma + 1);
      commas -= 4;
    } else {
      if (const auto star = cursor.find('*'); star != std::string_view::npos) {
        cursor.remove_prefix(star + 1);
      }
      commas = 0;
    }
    p.Satellites.push_back(std::move(satellite));
    if (rx.OnSatelliteReceive) rx.OnSatelliteReceive(rx, *p.Satellites.back());
  }
  if (!number.empty() && number == count && !p.Satellites.empty() && rx.OnSatellitesReceive) {
    rx.OnSatellitesReceive(rx);
  }
}

}  // namespace tavgps
