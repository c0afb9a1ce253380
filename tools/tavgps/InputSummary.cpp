/*
 * Writes the input counters as one sentence without a line end, which is left to the caller.
 */
#include "tavgps/InputSummary.h"

namespace tavgps::tool {

void WriteInputSummary(std::ostream& out, const TInputStatistics& c) {
  // Only this count picks its noun: "1 sentence", but "0 sentences".
  out << c.Accepted << (c.Accepted == 1 ? " sentence" : " sentences") << " accepted; rejected: "
      << c.RejectedByTalker << " by talker, " << c.BadChecksum << " by checksum, "
      << c.FilteredByType << " by type filter; " << c.LinesWithoutDollar
      << " lines without \"$\", " << c.LinesWithoutCrLf << " without CRLF; " << c.Bytes
      << " bytes";
}

}  // namespace tavgps::tool
