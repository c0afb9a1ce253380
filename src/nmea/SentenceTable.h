#pragma once
// The sentence types the component decodes: one row each, {command, address, decoder}. A
// decoder is a pure function of the sentence and the fix records it writes: it returns what
// changed and raises through the events interface only what a sentence announces itself.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/FixRecords.h"
#include "base/Types.h"
#include "nmea/FieldWalk.h"
#include "nmea/SentenceScan.h"

namespace tavgps {

// What a sentence changed; the component's change events look at nothing else.
enum TChange : std::uint8_t {
  chLatitude = 1u << 0,
  chLongitude = 1u << 1,
  chAltitude = 1u << 2,
  chSpeed = 1u << 3,
  chHeading = 1u << 4,
};
using TChangeMask = std::uint8_t;

// Announcements made while a sentence is decoded, in sentence order. An error thrown by one
// ends the sentence there; what was stored before stays.
class IDecoderEvents {
 public:
  virtual void SatelliteReceived(const TSatellite& satellite) = 0;
  virtual void SatellitesReceived() = 0;
  virtual void Arrived(const std::string& waypoint, double circleRadius) = 0;

 protected:
  ~IDecoderEvents() = default;
};

// The walk starts at the address.
using TSentenceDecoder = TChangeMask (*)(TFieldWalk& fields, TFixRecords& fix,
                                         IDecoderEvents& events);

struct TSentenceType {
  TNMEACommand Command;
  std::string_view Address;  // "$" and talker included, as HasAddress compares it
  TSentenceDecoder Decode;
};

extern const std::array<TSentenceType, NMEACommandCount> SentenceTypes;

// The row whose address starts the sentence, or null.
const TSentenceType* FindSentenceType(std::string_view sentence);
// The row whose sentence formatter (the three letters after the talker) the sentence has,
// whatever its talker: "$GNRMC" finds the RMC row. Null for any other sentence.
const TSentenceType* FindSentenceFormatter(std::string_view sentence);

// Decodes one sentence of a known formatter, under any talker, into the records and counts it
// in DecodedSentences; 0 for any other sentence.
TChangeMask DecodeSentence(std::string_view sentence, TFixRecords& fix, IDecoderEvents& events);

// A sentence as the input filter passed it: its row and its scan, so that the decoding finds
// neither again.
struct TKnownSentence {
  std::string_view Text;
  const TSentenceType* Type = nullptr;
  TSentenceScan Scan;
};
// DecodeSentence of a sentence whose row is known; inline, as it is for every sentence.
inline TChangeMask DecodeSentence(const TKnownSentence& sentence, TFixRecords& fix,
                                  IDecoderEvents& events) {
  ++fix.DecodedSentences;
  TFieldWalk fields(sentence.Text, sentence.Scan);
  return sentence.Type->Decode(fields, fix, events);
}

// The decoders, one per row.
TChangeMask DecodeAAM(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeBWC(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeGGA(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeGLL(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeMSS(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeRMB(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeRMC(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeGSA(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeGSV(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeVTG(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeZDA(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeGNS(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeGST(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeHDT(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeTHS(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeTXT(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);
TChangeMask DecodeGBS(TFieldWalk& fields, TFixRecords& fix, IDecoderEvents& events);

// A letter field compared as the decoders do: one character, ASCII letters upper-cased.
bool IsLetterField(std::string_view field, char upperLetter);

}  // namespace tavgps
