#include "nmea/SentenceTable.h"

#include "nmea/Address.h"
#include "nmea/FieldWalk.h"

namespace tavgps {

namespace {

// In the commands' ordinal order, so that a row's index is its command.
constexpr std::array<TSentenceType, NMEACommandCount> Rows = {{
    {GPAAM, "$GPAAM", &DecodeAAM},
    {GPBWC, "$GPBWC", &DecodeBWC},
    {GPGGA, "$GPGGA", &DecodeGGA},
    {GPGLL, "$GPGLL", &DecodeGLL},
    {GPMSS, "$GPMSS", &DecodeMSS},
    {GPRMB, "$GPRMB", &DecodeRMB},
    {GPRMC, "$GPRMC", &DecodeRMC},
    {GPGSA, "$GPGSA", &DecodeGSA},
    {GPGSV, "$GPGSV", &DecodeGSV},
    {GPVTG, "$GPVTG", &DecodeVTG},
    {GPZDA, "$GPZDA", &DecodeZDA},
    {GPGNS, "$GPGNS", &DecodeGNS},
    {GPGST, "$GPGST", &DecodeGST},
    {GPHDT, "$GPHDT", &DecodeHDT},
    {GPTHS, "$GPTHS", &DecodeTHS},
    {GPTXT, "$GPTXT", &DecodeTXT},
    {GPGBS, "$GPGBS", &DecodeGBS},
}};
constexpr bool EachRowAtItsCommand() {
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    if (Rows[i].Command != static_cast<TNMEACommand>(i)) return false;
  }
  return true;
}
static_assert(EachRowAtItsCommand(), "rows in the commands' order");

// Every framed sentence's formatter is looked up: a slot of a small table by a hash of its
// three letters, then one comparison, instead of a comparison per row.
constexpr std::size_t FormatterSlots = 32;
constexpr std::size_t FormatterHash(char a, char b, char c) {
  return static_cast<std::size_t>(static_cast<unsigned char>(a)) * 14 +
         static_cast<std::size_t>(static_cast<unsigned char>(b)) * 3 +
         static_cast<unsigned char>(c);
}
constexpr std::size_t FormatterSlot(char a, char b, char c) {
  return FormatterHash(a, b, c) % FormatterSlots;
}

// A slot holds its row's three letters beside the row, so that the lookup is one load and
// one comparison.
struct TFormatterSlot {
  std::uint32_t Letters = 0;  // the three letters, the first the low byte; 0 for no row
  std::int8_t Row = -1;       // -2 for two rows in one slot, which the check below refuses
};

constexpr std::uint32_t Letters(char a, char b, char c) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 16;
}

constexpr std::array<TFormatterSlot, FormatterSlots> MakeFormatterSlots() {
  std::array<TFormatterSlot, FormatterSlots> slots{};
  for (std::size_t i = 0; i < Rows.size(); ++i) {
    const std::string_view a = Rows[i].Address;
    TFormatterSlot& slot = slots[FormatterSlot(a[3], a[4], a[5])];
    slot.Row = slot.Row == -1 ? static_cast<std::int8_t>(i) : std::int8_t{-2};
    slot.Letters = Letters(a[3], a[4], a[5]);
  }
  return slots;
}
constexpr std::array<TFormatterSlot, FormatterSlots> FormatterSlotRows = MakeFormatterSlots();
constexpr bool EveryRowHasItsOwnSlot() {
  std::size_t rows = 0;
  for (const TFormatterSlot& slot : FormatterSlotRows) {
    if (slot.Row == -2) return false;
    if (slot.Row >= 0) ++rows;
  }
  return rows == Rows.size();
}
static_assert(EveryRowHasItsOwnSlot(), "choose another formatter hash");

}  // namespace

const std::array<TSentenceType, NMEACommandCount> SentenceTypes = Rows;

const TSentenceType* FindSentenceType(std::string_view sentence) {
  for (const TSentenceType& type : SentenceTypes) {
    if (HasAddress(sentence, type.Address)) return &type;
  }
  return nullptr;
}

const TSentenceType* FindSentenceFormatter(std::string_view sentence) {
  if (sentence.size() < AddressLength || sentence[0] != '$') return nullptr;
  const char* formatter = sentence.data() + 3;
  const TFormatterSlot& slot =
      FormatterSlotRows[FormatterSlot(formatter[0], formatter[1], formatter[2])];
  if (slot.Row < 0 || slot.Letters != Letters(formatter[0], formatter[1], formatter[2])) {
    return nullptr;
  }
  return &SentenceTypes[static_cast<std::size_t>(slot.Row)];
}

TChangeMask DecodeSentence(std::string_view sentence, TFixRecords& fix, IDecoderEvents& events) {
  const TSentenceType* type = FindSentenceFormatter(sentence);
  if (type == nullptr) return 0;
  ++fix.DecodedSentences;
  TFieldWalk fields(sentence);
  return type->Decode(fields, fix, events);
}

bool IsLetterField(std::string_view field, char upperLetter) {
  if (field.size() != 1) return false;
  char c = field[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c == upperLetter;
}

}  // namespace tavgps
