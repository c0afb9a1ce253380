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

using detail::FormatterSlot;
using detail::FormatterSlots;
using detail::Letters;
using detail::TFormatterSlot;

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
constexpr std::array<TFormatterSlot, FormatterSlots> kFormatterSlots = MakeFormatterSlots();
constexpr bool EveryRowHasItsOwnSlot() {
  std::size_t rows = 0;
  for (const TFormatterSlot& slot : kFormatterSlots) {
    if (slot.Row == -2) return false;
    if (slot.Row >= 0) ++rows;
  }
  return rows == Rows.size();
}
static_assert(EveryRowHasItsOwnSlot(), "choose another formatter hash");

}  // namespace

const std::array<TSentenceType, NMEACommandCount> SentenceTypes = Rows;
const std::array<detail::TFormatterSlot, detail::FormatterSlots> detail::FormatterSlotRows =
    kFormatterSlots;

const TSentenceType* FindSentenceType(std::string_view sentence) {
  for (const TSentenceType& type : SentenceTypes) {
    if (HasAddress(sentence, type.Address)) return &type;
  }
  return nullptr;
}

TChangeMask DecodeSentence(std::string_view sentence, TFixRecords& fix, IDecoderEvents& events) {
  const TSentenceType* type = FindSentenceFormatter(sentence);
  if (type == nullptr) return 0;
  ++fix.DecodedSentences;
  TFieldWalk fields(sentence);
  return type->Decode(fields, fix, events);
}

}  // namespace tavgps
