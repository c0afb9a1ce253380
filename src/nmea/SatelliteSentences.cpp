// Decoders of the satellite sentences: GSA and GSV.
#include <array>
#include <optional>

#include "nmea/DecoderRules.h"
#include "nmea/GnssSystems.h"
#include "nmea/SentenceTable.h"

namespace tavgps {

// $GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39
// $GNGSA,A,3,65,72,81,,,,,,,,,,1.8,1.1,1.4,2*3A      (NMEA 4.11: system id last)
//        mode fix-type twelve satellite slots pdop hdop vdop [system]
// The dilutions are found by position, so all twelve slots must be present. A receiver sends
// one GSA per system in a row; their satellites make one set, their dilutions are the last.
TChangeMask DecodeGSA(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  const std::string_view talker = TalkerOf(fields.Peek());
  p.Mode1 = fields.Next() == "M" ? 2 : 1;
  StoreInteger(fields.Next(), p.Mode2);
  std::array<std::int32_t, 12> used{};
  for (std::int32_t& number : used) number = ReadInteger(fields.Next()).value_or(0);
  StoreNumber(fields.Next(), p.PDOP);
  StoreNumber(fields.Next(), p.HDOP);
  StoreNumber(fields.NextLast(), p.VDOP);
  // No std::optional across the calls below: GCC builds one in memory and reads it back whole.
  bool hasSystemId = false;
  std::int32_t systemId = 0;
  if (fields.HasComma()) {
    const std::string_view field = fields.NextLast();
    if (!field.empty()) {
      const auto read = ReadInteger(field);
      hasSystemId = read.has_value();
      systemId = read.value_or(0);
    }
  }
  TSatelliteSky& sky = p.Satellites;
  sky.BeginUsedSet(fix.DecodedSentences);
  // One system for the sentence, but for the combined talker without a system id.
  const bool byNumber = !hasSystemId && IsTalker(talker, "GN");
  const std::uint8_t sentenceSystem = hasSystemId ? SystemOfId(systemId)
                                      : byNumber  ? gsUnknown
                                                  : SatelliteSystem(talker, 0);
  for (const std::int32_t number : used) {
    if (number > 0) {
      sky.MarkUsed(byNumber ? SatelliteSystem(talker, number) : sentenceSystem, number);
    }
  }
  sky.RefreshUsed();
  return 0;
}

// $GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75
// $GLGSV,2,2,05,82,35,220,37,1*45                    (NMEA 4.10: signal id last)
//        count number in-view, then up to four groups: prn elevation azimuth snr [signal]
// Sentence 1 of a cycle starts the talker's list again; the one whose number equals the count
// (as text) completes the cycle.
TChangeMask DecodeGSV(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events) {
  TSatelliteSky& sky = fix.Position.Satellites;
  const std::string_view talker = TalkerOf(fields.Peek());
  const std::string_view count = fields.Next();
  const std::string_view number = fields.Next();
  const auto sentenceNumber = ReadInteger(number);
  if (!sentenceNumber) return 0;
  TSatelliteSky::TTalkerList list = sky.ListOf(talker);
  if (*sentenceNumber == 1) list.StartCycle();
  list.Heard();
  fields.Next();
  fields.Skip();
  // The system of every satellite but those of the combined talker, told by their numbers.
  const bool byNumber = IsTalker(talker, "GN");
  const std::uint8_t talkerSystem = byNumber ? gsUnknown : SatelliteSystem(talker, 0);
  // An error from an announcement leaves the list as far as it was filled; GSV reports no
  // change, so the component's guard around the decoder gives exactly that. The commas are
  // counted once and then counted down, so a long sentence is not recounted per group. A
  // group needs three commas after its start, so a signal id after the last group, which has
  // none, is never read as one.
  std::int32_t commas = fields.CommasLeft();
  while (commas >= 3) {
    TSatellite satellite;
    satellite.PseudoRandomCode = ReadInteger(fields.Peek()).value_or(0);
    satellite.Elevation = ReadInteger(fields.Next()).value_or(0);
    satellite.Azimuth = ReadInteger(fields.Next()).value_or(0);
    satellite.SignalToNoiseRatio = ReadInteger(fields.NextLast()).value_or(0);
    // The next group starts after the "," that ended the signal field; after a "*" no
    // group can follow.
    commas = fields.HasComma() ? commas - 4 : 0;
    fields.Skip();
    const std::uint8_t system =
        byNumber ? SatelliteSystem(talker, satellite.PseudoRandomCode) : talkerSystem;
    if (const TSatellite* stored = list.Append(system, satellite)) {
      events.SatelliteReceived(*stored);
    }
  }
  if (!number.empty() && number == count && !sky.empty()) events.SatellitesReceived();
  return 0;
}

}  // namespace tavgps
