// Decoders of the satellite sentences: GSA and GSV.
#include <array>
#include <optional>

#include "nmea/DecoderRules.h"
#include "nmea/GnssSystems.h"
#include "nmea/SentenceTable.h"

namespace tavgps {

namespace {

// A digit's value; above 9 for any other character.
std::uint32_t DigitAt(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(*p)) - std::uint32_t{'0'};
}

// GSA's twelve satellite slots as receivers mostly send them, each empty or two or three
// digits, read where they stand from the "," after the walk's field (the fix type): the
// satellite numbers, 0 for an empty slot, and the start of the field after the slots. 0 for
// slots of any other shape, which the general reader reads.
std::size_t ReadFixedSlots(const TFieldWalk& fields, std::array<std::int32_t, 12>& used) {
  const std::uint64_t ahead = fields.CommasFrom(fields.Position());
  if (ahead == 0) return 0;
  std::size_t at = fields.Position() + static_cast<std::size_t>(__builtin_ctzll(ahead)) + 1;
  // Twelve slots of at most four bytes each lie within these 64.
  std::uint64_t commas = fields.CommasFrom(at);
  const char* text = fields.Sentence().data();
  for (std::int32_t& number : used) {
    std::size_t width;
    if (commas & 1) {
      number = 0;
      width = 1;
    } else if ((commas & 0x7) == 0x4) {
      const std::uint32_t d0 = DigitAt(text + at), d1 = DigitAt(text + at + 1);
      if (d0 > 9 || d1 > 9) return 0;
      number = static_cast<std::int32_t>(d0 * 10 + d1);
      width = 3;
    } else if ((commas & 0xF) == 0x8) {
      const std::uint32_t d0 = DigitAt(text + at), d1 = DigitAt(text + at + 1),
                          d2 = DigitAt(text + at + 2);
      if (d0 > 9 || d1 > 9 || d2 > 9) return 0;
      number = static_cast<std::int32_t>(d0 * 100 + d1 * 10 + d2);
      width = 4;
    } else {
      return 0;
    }
    at += width;
    commas >>= width;
  }
  return at;
}

}  // namespace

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
  std::array<std::int32_t, 12> used;
  if (const std::size_t after = ReadFixedSlots(fields, used)) {
    fields.MoveTo(after);
  } else {
    for (std::int32_t& number : used) number = ReadInteger(fields.Next()).value_or(0);
    fields.Skip();
  }
  const auto readNumber = [](std::string_view field) { return ReadNumber(field); };
  fix.DilutionsRead[0].Read(fields.Peek(), p.PDOP, readNumber);
  fix.DilutionsRead[1].Read(fields.Next(), p.HDOP, readNumber);
  fix.DilutionsRead[2].Read(fields.NextLast(), p.VDOP, readNumber);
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
  const std::string_view sentence = fields.Sentence();
  const std::size_t comma = fields.LastComma();
  std::size_t start = fields.Position();
  if (comma != std::string_view::npos && comma >= start) start = comma + 1;
  std::size_t end = start;
  while (end < sentence.size() && sentence[end] != '*') ++end;
  const std::string_view field = sentence.substr(start, end - start);
  if (field.empty()) return 0;
  if (field.size() == 1) return detail::HexDigit(field[0]);
  const auto read = ReadInteger(field);
  return read && *read >= 0 && *read < static_cast<std::int32_t>(TSatellite::MaxSignals)
             ? static_cast<int>(*read)
             : -1;
}

// A group as nearly every receiver sends it, "nn,ee,aaa,ss," or with no SNR "nn,ee,aaa,,":
// fixed widths of digits, told by where its "," are. Its fields read as ReadInteger reads
// them; any other group is left to the general reader. The byte width of the group read, 0
// for none.
std::size_t ReadFixedGroup(const TFieldWalk& fields, std::size_t at,
                           TSatelliteSky::TReport& satellite) {
  constexpr std::uint64_t WithSnr = 1u << 2 | 1u << 5 | 1u << 9 | 1u << 12;
  constexpr std::uint64_t WithoutSnr = 1u << 2 | 1u << 5 | 1u << 9 | 1u << 10;
  const std::uint64_t commas = fields.CommasFrom(at);
  std::size_t width;
  if ((commas & 0x1FFF) == WithSnr) {
    width = 13;
  } else if ((commas & 0x7FF) == WithoutSnr) {
    width = 11;
  } else {
    return 0;
  }
  const char* g = fields.Sentence().data() + at;
  const std::uint32_t n0 = DigitAt(g), n1 = DigitAt(g + 1);
  const std::uint32_t e0 = DigitAt(g + 3), e1 = DigitAt(g + 4);
  const std::uint32_t a0 = DigitAt(g + 6), a1 = DigitAt(g + 7), a2 = DigitAt(g + 8);
  if (n0 > 9 || n1 > 9 || e0 > 9 || e1 > 9 || a0 > 9 || a1 > 9 || a2 > 9) return 0;
  std::int32_t snr = 0;
  if (width == 13) {
    const std::uint32_t s0 = DigitAt(g + 10), s1 = DigitAt(g + 11);
    if (s0 > 9 || s1 > 9) return 0;
    snr = static_cast<std::int32_t>(s0 * 10 + s1);
  }
  satellite.PseudoRandomCode = static_cast<std::int32_t>(n0 * 10 + n1);
  satellite.Elevation = static_cast<std::int32_t>(e0 * 10 + e1);
  satellite.Azimuth = static_cast<std::int32_t>(a0 * 100 + a1 * 10 + a2);
  satellite.SignalToNoiseRatio = snr;
  satellite.HasPlace = true;
  return width;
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
  // The groups of the usual shape are read where they stand; the walk is brought there only
  // for one of another shape.
  std::size_t at = fields.Position();
  // An error from an announcement leaves the list as far as it was filled; GSV reports no
  // change, so the component's guard around the decoder gives exactly that. A group needs
  // three commas after its start, so a signal id after the last group, which has none, is
  // never read as one.
  while (hasGroups && commas >= 3) {
    TSatelliteSky::TReport satellite;
    // A fixed group has its four "," within the sentence, so commas >= 4.
    const std::size_t width = ReadFixedGroup(fields, at, satellite);
    if (width != 0) {
      at += width;
      commas -= 4;
    } else {
      fields.MoveTo(at);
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
      at = fields.Position();
    }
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
