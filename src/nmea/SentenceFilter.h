#pragma once
// The input filter: which framed sentences reach the decoders.
#include <string_view>

#include "base/Types.h"
#include "nmea/SentenceTable.h"
#include "nmea/Talkers.h"

namespace tavgps {

// True when the checksum is valid (or not forced) and the address is that of a sentence type
// in the set.
bool PassesFilter(std::string_view sentence, bool forceChecksum, TNMEACommands commands);
// The same, for sentences of the given talkers: the type is told by the formatter, whatever the
// talker ("$GNRMC" passes as RMC when GN is admitted and RMC is in the set).
bool PassesFilter(std::string_view sentence, bool forceChecksum, TNMEACommands commands,
                  const TTalkerSet& talkers);

// What the filter of the talkers' form made of a sentence: the first of its checks it failed,
// in the order talker, checksum, type.
enum class TFilterVerdict { Accepted, RejectedByTalker, BadChecksum, FilteredByType };
TFilterVerdict JudgeSentence(std::string_view sentence, bool forceChecksum,
                             TNMEACommands commands, const TTalkerSet& talkers);
// The same, keeping what the filter learnt of an accepted sentence for its decoding. Inline:
// every framed sentence is judged.
inline TFilterVerdict JudgeSentence(std::string_view sentence, bool forceChecksum,
                                    TNMEACommands commands, const TTalkerSet& talkers,
                                    TKnownSentence& known) {
  if (!talkers.AdmitsSentence(sentence)) return TFilterVerdict::RejectedByTalker;
  known.Text = sentence;
  if (!known.Scanned) ScanSentence(sentence, known.Scan);
  if (forceChecksum && !IsChecksumValid(sentence, known.Scan)) {
    return TFilterVerdict::BadChecksum;
  }
  known.Type = FindSentenceFormatter(sentence);
  return known.Type != nullptr && commands.Contains(known.Type->Command)
             ? TFilterVerdict::Accepted
             : TFilterVerdict::FilteredByType;
}

}  // namespace tavgps
