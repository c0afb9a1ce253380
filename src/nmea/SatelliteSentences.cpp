// Decoders of the satellite sentences: GSA and GSV.
#include <algorithm>
#include <array>
#include <optional>

#include "nmea/ByteScan.h"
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
// digits, read where they stand from byte at on: the numbers of the slots not empty into used,
// their count into count, and the start of the field after the slots. 0 for slots of any
// other shape, which the general reader reads.
std::size_t ReadFixedSlots(const TFieldWalk& fields, std::size_t at,
                           std::array<std::int32_t, 12>& used, std::size_t& count) {
  // Twelve slots of at most four bytes each lie within these 64.
  std::uint64_t commas = fields.CommasFrom(at);
  const char* text = fields.Sentence().data();
  count = 0;
  for (std::size_t slot = 0; slot < used.size();) {
    // A run of empty slots is a run of ",".
    if (const auto empty = static_cast<std::size_t>(__builtin_ctzll(~commas | 1ull << 63))) {
      const std::size_t run = std::min(empty, used.size() - slot);
      slot += run;
      at += run;
      commas >>= run;
      continue;
    }
    // The digits are looked at once their "," is known to end the slot.
    std::size_t width;
    if ((commas & 0x7) == 0x4) {
      const std::uint32_t d0 = DigitAt(text + at), d1 = DigitAt(text + at + 1);
      if (d0 > 9 || d1 > 9) return 0;
      used[count++] = static_cast<std::int32_t>(d0 * 10 + d1);
      width = 3;
    } else if ((commas & 0xF) == 0x8) {
      const std::uint32_t d0 = DigitAt(text + at), d1 = DigitAt(text + at + 1),
                          d2 = DigitAt(text + at + 2);
      if (d0 > 9 || d1 > 9 || d2 > 9) return 0;
      used[count++] = static_cast<std::int32_t>(d0 * 100 + d1 * 10 + d2);
      width = 4;
    } else {
      return 0;
    }
    ++slot;
    at += width;
    commas >>= width;
  }
  return at;
}

// What follows GSA's slots: the three dilution fields, the text that holds all three (empty
// when they do not stand together, which keeps them from being looked up) and the system id
// field.
struct TGsaTail {
  std::string_view Dilutions[3];
  std::string_view DilutionText;
  std::string_view SystemId;
};

// The sentence's text from byte start to the end of the last dilution, which a field of the
// sentence is, or is null when the walk found none.
std::string_view DilutionsFrom(std::string_view sentence, std::size_t start,
                               std::string_view last) {
  if (last.data() == nullptr) return {};
  const auto end = static_cast<std::size_t>(last.data() - sentence.data()) + last.size();
  return sentence.substr(start, end - start);
}

// The tail as the walk reads it, from the field after the slots on.
TGsaTail WalkTail(TFieldWalk& fields) {
  TGsaTail tail;
  const bool together = fields.HasComma();
  const std::size_t start = fields.Position();
  tail.Dilutions[0] = fields.Peek();
  tail.Dilutions[1] = fields.Next();
  const bool stillTogether = together && fields.HasComma();
  tail.Dilutions[2] = fields.NextLast();
  if (stillTogether) tail.DilutionText = DilutionsFrom(fields.Sentence(), start, tail.Dilutions[2]);
  if (fields.HasComma()) tail.SystemId = fields.NextLast();
  return tail;
}

// The same from the comma bits, for a tail within the 64 bytes at `at` that has both commas
// between the dilutions; false for any other, which the walk reads.
bool FindTail(const TFieldWalk& fields, std::size_t at, TGsaTail& tail) {
  const std::string_view sentence = fields.Sentence();
  if (sentence.size() > at + 64) return false;
  std::uint64_t commas = fields.CommasFrom(at);
  if (commas == 0 || (commas & (commas - 1)) == 0) return false;
  const auto next = [&commas, at]() {
    const std::size_t comma = at + static_cast<std::size_t>(__builtin_ctzll(commas));
    commas &= commas - 1;
    return comma;
  };
  const std::size_t first = next();
  const std::size_t second = next();
  tail.Dilutions[0] = sentence.substr(at, first - at);
  tail.Dilutions[1] = sentence.substr(first + 1, second - first - 1);
  if (commas == 0) {
    tail.Dilutions[2] = fields.LastFieldAt(second + 1);
    tail.SystemId = {};
  } else {
    const std::size_t third = next();
    tail.Dilutions[2] = sentence.substr(second + 1, third - second - 1);
    tail.SystemId = commas == 0 ? fields.LastFieldAt(third + 1)
                                : sentence.substr(third + 1, next() - third - 1);
  }
  tail.DilutionText = DilutionsFrom(sentence, at, tail.Dilutions[2]);
  return true;
}

}  // namespace

// $GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39
// $GNGSA,A,3,65,72,81,,,,,,,,,,1.8,1.1,1.4,2*3A      (NMEA 4.11: system id last)
//        mode fix-type twelve satellite slots pdop hdop vdop [system]
// The dilutions are found by position, so all twelve slots must be present. A receiver sends
// one GSA per system in a row; their satellites make one set, their dilutions are the last.
TChangeMask DecodeGSA(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents&) {
  TGPSPosition& p = fix.Position;
  const std::string_view sentence = fields.Sentence();
  const std::string_view talker = TalkerOf(fields.Peek());
  // "$ttGSA,m,f," where it stands, with a digit for the fix type; any other header is walked.
  constexpr std::uint64_t HeaderCommas = 1u << 6 | 1u << 8 | 1u << 10;
  const bool fixedHeader = (fields.CommasFrom(0) & 0x7FF) == HeaderCommas &&
                           DigitAt(sentence.data() + 9) <= 9;
  if (fixedHeader) {
    p.Mode1 = sentence[7] == 'M' ? 2 : 1;
    p.Mode2 = static_cast<std::int32_t>(DigitAt(sentence.data() + 9));
  } else {
    p.Mode1 = fields.Next() == "M" ? 2 : 1;
    StoreInteger(fields.Next(), p.Mode2);
  }
  // The numbers of the slots, those not empty or 0 only.
  std::array<std::int32_t, 12> used;
  std::size_t usedCount = 0;
  TGsaTail tail;
  const std::size_t after = fixedHeader ? ReadFixedSlots(fields, 11, used, usedCount) : 0;
  if (after == 0 || !FindTail(fields, after, tail)) {
    if (after != 0) {
      fields.MoveTo(after);
    } else {
      if (fixedHeader) fields.MoveTo(9);  // the fix type, where the walk would stand
      usedCount = 0;  // what the shortcut read before it gave up is read again
      for (std::size_t slot = 0; slot < used.size(); ++slot) {
        const std::int32_t number = ReadInteger(fields.Next()).value_or(0);
        if (number > 0) used[usedCount++] = number;
      }
      fields.Skip();
    }
    tail = WalkTail(fields);
  }
  std::array<std::optional<double>, 3> dilutions;
  const auto readDilutions = [&tail](std::string_view) {
    return std::optional<std::array<std::optional<double>, 3>>(
        {ReadNumber(tail.Dilutions[0]), ReadNumber(tail.Dilutions[1]),
         ReadNumber(tail.Dilutions[2])});
  };
  fix.DilutionsRead.Read(tail.DilutionText, dilutions, readDilutions);
  if (dilutions[0]) p.PDOP = *dilutions[0];
  if (dilutions[1]) p.HDOP = *dilutions[1];
  if (dilutions[2]) p.VDOP = *dilutions[2];
  // No std::optional across the calls below: GCC builds one in memory and reads it back whole.
  bool hasSystemId = false;
  std::int32_t systemId = 0;
  if (!tail.SystemId.empty()) {
    const auto read = ReadInteger(tail.SystemId);
    hasSystemId = read.has_value();
    systemId = read.value_or(0);
  }
  TSatelliteSky& sky = p.Satellites;
  sky.BeginUsedSet(fix.DecodedSentences);
  // The numbers name satellites as the system id says, or else as the talker's GSV would.
  const std::uint8_t numbering =
      hasSystemId ? NumberingOfSystemId(systemId) : NumberingOfTalker(talker);
  for (std::size_t i = 0; i < usedCount; ++i) {
    const TSatelliteName name = NameSatellite(numbering, used[i]);
    sky.MarkUsed(name.System, name.Number);
  }
  sky.RefreshUsed();
  return 0;
}

namespace {

// The signal id after a GSV's last group, as NMEA 4.10 sends it: one hexadecimal digit (or
// its decimal number); 0 for none. The groups start at byte groups and commas are the ","
// from there on: a field beyond whole groups is the signal id. Out of range: -1.
int SignalOf(const TFieldWalk& fields, std::size_t groups, std::int32_t commas) {
  if (commas % 4 != 0) return 0;
  const std::string_view sentence = fields.Sentence();
  const std::size_t comma = fields.LastComma();
  std::size_t start = groups;
  if (comma != std::string_view::npos && comma >= start) start = comma + 1;
  const std::string_view field = sentence.substr(start, fields.StarFrom(start) - start);
  if (field.empty()) return 0;
  if (field.size() == 1) return detail::HexDigit(field[0]);
  const auto read = ReadInteger(field);
  return read && *read >= 0 && *read < static_cast<std::int32_t>(TSatellite::MaxSignals)
             ? static_cast<int>(*read)
             : -1;
}

// The word with each digit byte turned into its value (any other byte into something else).
std::uint64_t DigitValues(std::uint64_t word) { return word ^ 0x3030303030303030u; }
// Whether the bytes of DigitValues(word) where mask has 0xF0 were all digits: a value has
// no high bits, nor does it have any with 6 added. A carry out of a byte that was no digit can
// only turn a digit after it into none, never the reverse.
bool WereDigits(std::uint64_t values, std::uint64_t mask) {
  return ((values | (values + 0x0606060606060606u)) & mask) == 0;
}

// A group as nearly every receiver sends it, "nn,ee,aaa,ss," or with no SNR "nn,ee,aaa,,"
// (the last one, when no "," follows, ending at the "*" instead): fixed widths of digits, told
// by where its "," are. Its fields read as ReadInteger reads them; any other group is left to
// the general reader. commas: those of the group's bytes, bit i for byte at + i, and any
// above them; last: no "," follows the group's third. The byte width of the group read, 0 for
// none.
std::size_t ReadFixedGroup(const TFieldWalk& fields, std::size_t at, std::uint64_t commas,
                           bool last, TSatelliteSky::TReport& satellite) {
  constexpr std::uint64_t Places = 1u << 2 | 1u << 5 | 1u << 9;
  constexpr std::uint64_t WithSnr = Places | 1u << 12;
  constexpr std::uint64_t WithoutSnr = Places | 1u << 10;
  const std::string_view sentence = fields.Sentence();
  // The "*" that ends the last group's SNR is the first at or after its start, as the
  // general reader takes it: the bytes before it are digits.
  const auto starAt = [&sentence, at](std::size_t offset) {
    return at + offset < sentence.size() && sentence[at + offset] == '*';
  };
  // Without a fourth ",", the shapes before the "*" are tried only when they fail.
  bool withSnr = (commas & 0x1FFF) == WithSnr;
  if (!withSnr && (commas & 0x7FF) != WithoutSnr) {
    if (!last || (commas & 0x3FF) != Places) return 0;
    withSnr = starAt(12);
    if (!withSnr && !starAt(10)) return 0;
  }
  const std::size_t width = withSnr ? 13 : 11;
  // "nn,ee,aa" and the eight bytes that end with the group's (its last "," or the "*"):
  // ",aaa,ss," with the SNR, "ee,aaa,," without.
  const char* group = sentence.data() + at;
  const std::uint64_t head = DigitValues(bytescan::Load(group));
  const std::uint64_t tail = DigitValues(bytescan::Load(group + width - 8));
  constexpr std::uint64_t HeadDigits = 0xFFFF00FFFF00FFFFu;
  const std::uint64_t tailDigits = withSnr ? 0x00FFFF00FF000000u : 0x0000FF0000000000u;
  if (!WereDigits(head, HeadDigits & 0xF0F0F0F0F0F0F0F0u) ||
      !WereDigits(tail, tailDigits & 0xF0F0F0F0F0F0F0F0u)) {
    return 0;
  }
  // Each two-digit pair becomes its value in the pair's second byte: the low digit plus ten
  // times the one before, no byte reaching 256.
  const std::uint64_t pairs = (head & HeadDigits) * (1 + (10u << 8));
  const auto byteOf = [](std::uint64_t word, unsigned byte) {
    return static_cast<std::int32_t>((word >> (8 * byte)) & 0xFF);
  };
  satellite.PseudoRandomCode = byteOf(pairs, 1);
  satellite.Elevation = byteOf(pairs, 4);
  const unsigned azimuthEnd = withSnr ? 3 : 5;  // the azimuth's last digit in tail
  satellite.Azimuth = byteOf(pairs, 7) * 10 + byteOf(tail, azimuthEnd);
  satellite.SignalToNoiseRatio = withSnr ? byteOf(tail, 5) * 10 + byteOf(tail, 6) : 0;
  satellite.HasPlace = true;
  return width;
}

// Whether the two are the same text; the one-character counts of nearly every GSV without a
// library compare.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return a.size() == 1 ? a[0] == b[0] : a == b;
}

// What a GSV's first fields say: the talker, the cycle's sentence count and this one's number
// as sent, the number read, whether groups follow the in-view count, where they start and the
// "," from there on.
struct TGsvHeader {
  std::string_view Talker;
  std::string_view Count;
  std::string_view Number;
  std::int32_t SentenceNumber = 0;
  bool HasGroups = false;
  std::size_t Groups = 0;
  std::int32_t Commas = 0;
};

// "$ttGSV,c,n,vv," with a digit for n, as every cycle of up to nine sentences starts, read
// from the comma bits; false for any other, which the walk reads.
bool ReadFixedHeader(const TFieldWalk& fields, TGsvHeader& header) {
  constexpr std::uint64_t Commas = 1u << 6 | 1u << 8 | 1u << 10 | 1u << 13;
  const std::string_view sentence = fields.Sentence();
  if ((fields.CommasFrom(0) & 0x3FFF) != Commas) return false;
  const std::uint32_t number = DigitAt(sentence.data() + 9);
  if (number > 9) return false;
  header.Talker = std::string_view(sentence.data() + 1, 2);
  header.Count = std::string_view(sentence.data() + 7, 1);
  header.Number = std::string_view(sentence.data() + 9, 1);
  header.SentenceNumber = static_cast<std::int32_t>(number);
  header.HasGroups = true;
  header.Groups = 14;
  // The walk stands at the address: all the sentence's commas are ahead of it.
  header.Commas = fields.CommasLeft() - 4;
  return true;
}

// The header as the walk reads it; false when the sentence number is unreadable.
bool WalkHeader(TFieldWalk& fields, TGsvHeader& header) {
  header.Talker = TalkerOf(fields.Peek());
  header.Count = fields.Next();
  header.Number = fields.Next();
  const auto sentenceNumber = ReadInteger(header.Number);
  if (!sentenceNumber) return false;
  header.SentenceNumber = *sentenceNumber;
  fields.Next();
  header.HasGroups = fields.HasComma();
  fields.Skip();
  header.Groups = fields.Position();
  header.Commas = header.HasGroups ? fields.CommasLeft() : 0;
  return true;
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
  TGsvHeader header;
  if (!ReadFixedHeader(fields, header) && !WalkHeader(fields, header)) return 0;
  const std::string_view talker = header.Talker;
  // The commas are counted once and then counted down, so a long sentence is not recounted
  // per group.
  std::int32_t commas = header.Commas;
  const bool hasGroups = header.HasGroups;
  const int signal = hasGroups ? SignalOf(fields, header.Groups, commas) : 0;
  if (signal < 0) return 0;
  TSatelliteSky::TTalkerList list = sky.ListOf(talker);
  const auto signalId = static_cast<unsigned>(signal);
  list.Heard(header.SentenceNumber == 1, signalId);
  const std::uint8_t numbering = NumberingOfTalker(talker);
  // The groups of the usual shape are read where they stand; the walk is brought there only
  // for one of another shape.
  std::size_t at = header.Groups;
  // The commas of 64 bytes from aheadAt on, taken again once a group may reach past them.
  std::size_t aheadAt = at;
  std::uint64_t ahead = fields.CommasFrom(at);
  // An error from an announcement leaves the list as far as it was filled; GSV reports no
  // change, so the component's guard around the decoder gives exactly that. A group needs
  // three commas after its start, so a signal id after the last group, which has none, is
  // never read as one.
  // Every field is set for each group (the name when the list needs it), so the report is not
  // cleared per group.
  TSatelliteSky::TReport satellite;
  const bool announce = events.WantsEachSatellite();
  while (hasGroups && commas >= 3) {
    if (at - aheadAt > 64 - 13) {
      aheadAt = at;
      ahead = fields.CommasFrom(at);
    }
    const std::size_t width =
        ReadFixedGroup(fields, at, ahead >> (at - aheadAt), commas == 3, satellite);
    if (width != 0) {
      at += width;
      commas -= 4;  // below 0 after the last group, which ends the loop as well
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
    // The talker's numbering names a number the same way every time.
    const auto name = [numbering](TSatelliteSky::TReport& report) {
      const TSatelliteName named = NameSatellite(numbering, report.PseudoRandomCode);
      report.System = named.System;
      report.SatelliteNumber = named.Number;
    };
    const TSatellite* stored = list.AppendNumbered(signalId, satellite, name);
    if (stored != nullptr && announce) events.SatelliteReceived(*stored);
  }
  if (!header.Number.empty() && SameText(header.Number, header.Count) && !sky.empty()) {
    events.SatellitesReceived();
  }
  return 0;
}

}  // namespace tavgps
