#include "nmea/SentenceFilter.h"

#include "nmea/Checksum.h"
#include "nmea/SentenceTable.h"

namespace tavgps {

bool PassesFilter(std::string_view sentence, bool forceChecksum, TNMEACommands commands) {
  if (forceChecksum && !IsChecksumValid(sentence)) return false;
  const TSentenceType* type = FindSentenceType(sentence);
  return type != nullptr && commands.Contains(type->Command);
}

bool PassesFilter(std::string_view sentence, bool forceChecksum, TNMEACommands commands,
                  const TTalkerSet& talkers) {
  if (!talkers.AdmitsSentence(sentence)) return false;
  if (forceChecksum && !IsChecksumValid(sentence)) return false;
  const TSentenceType* type = FindSentenceFormatter(sentence);
  return type != nullptr && commands.Contains(type->Command);
}

}  // namespace tavgps
