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
  // The numbers name satellites as the system id says, or else as the talker's GSV would.
  const std::uint8_t numbering =
      hasSystemId ? NumberingOfSystemId(systemId) : NumberingOfTalker(talker);
  for (const std::int32_t number : used) {
    if (number > 0) {
      const TSatelliteName name = NameSatellite(numbering, number);
      sky.MarkUsed(name.System, name.Number);
    }
  }
  sky.RefreshUsed();
  return 0;
}

namespace {

// The signal id after a GSV's last group, as NMEA 4.10 sends it: one hexadecimal digit (or
// its decimal number); 0 for none. The walk stands at the first group and commas are the ","
// after it: a field beyond whole groups is the signal id. Out of range: -1.
int SignalOf(const TFieldWalk& fields, std::int32_t commas) {
  if (commas % 4 != 0) return 0;
  const std::string_view rest = fields.Cursor();
  const std::size_t comma = rest.rfind(',');
  std::string_view field = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
  field = field.substr(0, field.find('*'));
  if (field.empty()) return 0;
  if (field.size() == 1) {
    const char c = field[0];
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }
  const auto read = ReadInteger(field);
  return read && *read >= 0 && *read < static_cast<std::int32_t>(TSatellite::MaxSignals)
             ? static_cast<int>(*read)
             : -1;
}

}  // namespace

// $GPGSV,2,1,08,01,40,083,46,02,17,308,41,12,07,344,39,14,22,228,45*75
// $GLGSV,2,2,05,82,35,220,37,1*45                    (NMEA 4.10: signal id last)
//        count number in-view, then up to four groups: prn elevation azimuth snr [signal]
// Sentence 1 of a cycle starts the talker's list of that signal again; the one whose number
// equals the count (as text) completes the cycle. A group without a satellite number (the
// padding of a last sentence) is no satellite. A signal id out of range leaves the sky as it
// was: its satellites cannot be told from another signal's.
TChangeMask DecodeGSV(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events) {
  TSatelliteSky& sky = fix.Position.Satellites;
  const std::string_view talker = TalkerOf(fields.Peek());
  const std::string_view count = fields.Next();
  const std::string_view number = fields.Next();
  const auto sentenceNumber = ReadInteger(number);
  if (!sentenceNumber) return 0;
  fields.Next();
  const bool hasGroups = fields.HasComma();
  fields.Skip();
  // The commas are counted once and then counted down, so a long sentence is not recounted
  // per group.
  std::int32_t commas = hasGroups ? fields.CommasLeft() : 0;
  const int signal = hasGroups ? SignalOf(fields, commas) : 0;
  if (signal < 0) return 0;
  TSatelliteSky::TTalkerList list = sky.ListOf(talker);
  const auto signalId = static_cast<unsigned>(signal);
  if (*sentenceNumber == 1) list.StartCycle(signalId);
  list.Heard();
  const std::uint8_t numbering = NumberingOfTalker(talker);
  // An error from an announcement leaves the list as far as it was filled; GSV reports no
  // change, so the component's guard around the decoder gives exactly that. A group needs
  // three commas after its start, so a signal id after the last group, which has none, is
  // never read as one.
  while (hasGroups && commas >= 3) {
    TSatelliteSky::TReport satellite;
    satellite.PseudoRandomCode = ReadInteger(fields.Peek()).value_or(0);
    const std::string_view elevation = fields.Next();
    satellite.Elevation = ReadInteger(elevation).value_or(0);
    const std::string_view azimuth = fields.Next();
    satellite.Azimuth = ReadInteger(azimuth).value_or(0);
    satellite.HasPlace = !elevation.empty() || !azimuth.empty();
    satellite.SignalToNoiseRatio = ReadInteger(fields.NextLast()).value_or(0);
    // The next group starts after the "," that ended the signal field; after a "*" no
    // group can follow.
    commas = fields.HasComma() ? commas - 4 : 0;
    fields.Skip();
    if (satellite.PseudoRandomCode <= 0) continue;
    const TSatelliteName name = NameSatellite(numbering, satellite.PseudoRandomCode);
    satellite.System = name.System;
    satellite.SatelliteNumber = name.Number;
    if (const TSatellite* stored = list.Append(signalId, satellite)) {
      events.SatelliteReceived(*stored);
    }
  }
  if (!number.empty() && number == count && !sky.empty()) events.SatellitesReceived();
  return 0;
}

}  // namespace tavgps
