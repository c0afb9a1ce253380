/*
 * Decides whether a framed sentence is accepted, by checksum and type alone or through the inline
 * JudgeSentence, which checks the talker first.
 */
#include "nmea/SentenceFilter.h"

#include "nmea/Checksum.h"
#include "nmea/SentenceScan.h"

namespace tavgps {

bool PassesFilter(std::string_view sentence, bool forceChecksum, TNMEACommands commands) {
  if (forceChecksum && !IsChecksumValid(sentence)) return false;
  const TSentenceType* type = FindSentenceType(sentence);
  // The null test must come first: an unrecognised sentence has no Command to read.
  return type != nullptr && commands.Contains(type->Command);
}

bool PassesFilter(std::string_view sentence, bool forceChecksum, TNMEACommands commands,
                  const TTalkerSet& talkers) {
  return JudgeSentence(sentence, forceChecksum, commands, talkers) == TFilterVerdict::Accepted;
}

TFilterVerdict JudgeSentence(std::string_view sentence, bool forceChecksum,
                             TNMEACommands commands, const TTalkerSet& talkers) {
  // Discarded on return; callers that decode next keep the scan and type by passing their own.
  TKnownSentence known;
  return JudgeSentence(sentence, forceChecksum, commands, talkers, known);
}

}  // namespace tavgps
