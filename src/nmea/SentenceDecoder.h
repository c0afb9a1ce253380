#pragma once
// The decoder behind the component's ParseSentence: it recognises an accepted sentence by its
// address, stores what it reads in the fix records and raises the events for what changed.
#include <string_view>

#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

class TFieldWalk;

class TSentenceDecoder {
 public:
  // Decodes one sentence. Raises nothing: any error, one from a host's handler included, ends
  // the sentence where it occurs and keeps what was stored before.
  static void Decode(TTavGPSReceiverX& rx, std::string_view sentence);

  // What a sentence changed; the change-event tail looks at nothing else.
  struct TChangeMarks {
    bool Latitude = false;
    bool Longitude = false;
    bool Altitude = false;
    bool Speed = false;
    bool Heading = false;
  };

  // One branch per sentence type. The walk starts at the address.
  using TBranch = void (*)(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeZDA(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeGGA(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeGLL(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeVTG(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeRMC(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeGSA(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeGSV(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeMSS(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeBWC(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeRMB(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);
  static void DecodeAAM(TTavGPSReceiverX& rx, TFieldWalk& fields, TChangeMarks& marks);

 private:
  static void RaiseChangeEvents(TTavGPSReceiverX& rx, const TChangeMarks& marks);
};

// A letter field compared as the decoders do: one character, ASCII letters upper-cased.
bool IsLetterField(std::string_view field, char upperLetter);

}  // namespace tavgps
