#include "nmea/SentenceTable.h"

#include "nmea/Address.h"
#include "nmea/FieldWalk.h"

namespace tavgps {

// In the commands' ordinal order, so that a row's index is its command.
const std::array<TSentenceType, NMEACommandCount> SentenceTypes = {{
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
}};

const TSentenceType* FindSentenceType(std::string_view sentence) {
  for (const TSentenceType& type : SentenceTypes) {
    if (HasAddress(sentence, type.Address)) return &type;
  }
  return nullptr;
}

const TSentenceType* FindSentenceFormatter(std::string_view sentence) {
  if (sentence.size() < AddressLength || sentence[0] != '$') return nullptr;
  const char* formatter = sentence.data() + 3;
  for (const TSentenceType& type : SentenceTypes) {
    const char* own = type.Address.data() + 3;
    if (own[0] == formatter[0] && own[1] == formatter[1] && own[2] == formatter[2]) return &type;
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

TChangeMask DecodeSentence(const TKnownSentence& sentence, TFixRecords& fix,
                           IDecoderEvents& events) {
  ++fix.DecodedSentences;
  TFieldWalk fields(sentence.Text, sentence.Scan);
  return sentence.Type->Decode(fields, fix, events);
}

bool IsLetterField(std::string_view field, char upperLetter) {
  if (field.size() != 1) return false;
  char c = field[0];
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c == upperLetter;
}

}  // namespace tavgps
