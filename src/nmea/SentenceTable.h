#pragma once
// The sentence types the component decodes: one row each, {command, address, decoder}. A
// decoder is a pure function of the sentence and the fix records it writes: it returns what
// changed and raises through the events interface only what a sentence announces itself.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/FixRecords.h"
#include "base/Types.h"
#include "nmea/Address.h"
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
  // Asked once per sentence, before its first SatelliteReceived: false when none of its calls
  // would do anything, and none is made. Only the call's own code may change the answer.
  virtual bool WantsEachSatellite() const { return true; }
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
namespace detail {
// Every framed sentence's formatter is looked up: a slot of a small table by a hash of its
// three letters, then one comparison, instead of a comparison per row. Inline, as it is for
// every sentence; the letters are one load and the hash one multiplication.
constexpr std::size_t FormatterSlots = 32;
constexpr std::uint32_t Letters(char a, char b, char c) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
}
// The top five bits of the letters times a constant chosen so that no two rows share a slot
// (SentenceTable.cpp checks it).
constexpr std::size_t FormatterSlot(std::uint32_t letters) {
  return static_cast<std::uint32_t>(letters * 0x9E377A4Fu) >> 27;
}
constexpr std::size_t FormatterSlot(char a, char b, char c) {
  return FormatterSlot(Letters(a, b, c));
}
// A slot holds its row's three letters beside the row, so that the lookup is one load and
// one comparison.
struct TFormatterSlot {
  std::uint32_t Letters = 0;  // the three letters, the first the low byte; 0 for no row
  std::int8_t Row = -1;       // -2 for two rows in one slot, which SentenceTable.cpp refuses
};
extern const std::array<TFormatterSlot, FormatterSlots> FormatterSlotRows;
}  // namespace detail

// The row whose sentence formatter (the three letters after the talker) the sentence has,
// whatever its talker: "$GNRMC" finds the RMC row. Null for any other sentence.
inline const TSentenceType* FindSentenceFormatter(std::string_view sentence) {
  if (sentence.size() < AddressLength || sentence[0] != '$') return nullptr;
  // Bytes 2 to 5, the talker's second and the formatter's three, in one load.
  std::uint32_t word;
  std::memcpy(&word, sentence.data() + 2, sizeof word);
  static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the first byte is the low byte");
  const std::uint32_t letters = word >> 8;
  const detail::TFormatterSlot& slot = detail::FormatterSlotRows[detail::FormatterSlot(letters)];
  if (slot.Row < 0 || slot.Letters != letters) return nullptr;
  return &SentenceTypes[static_cast<std::size_t>(slot.Row)];
}

// Decodes one sentence of a known formatter, under any talker, into the records and counts it
// in DecodedSentences; 0 for any other sentence.
TChangeMask DecodeSentence(std::string_view sentence, TFixRecords& fix, IDecoderEvents& events);

// A sentence as the input filter passed it: its row and its scan, so that the decoding finds
// neither again.
struct TKnownSentence {
  std::string_view Text;
  const TSentenceType* Type = nullptr;
  TSentenceScan Scan;
  bool Scanned = false;  // Scan was made already, by the framer's pass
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
// Inline: every hemisphere, status and mode field is one.
inline bool IsLetterField(std::string_view field, char upperLetter) {
  if (field.size() != 1) return false;
  char c = field[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c == upperLetter;
}

}  // namespace tavgps
