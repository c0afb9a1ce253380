/*
 * Sorts a recording's bytes into counters in two separate passes over each chunk. FrameSentences
 * hands whole sentences to Judge, which raises one counter for each; a newline scan then counts
 * lines by content and ending. The line flags carry over between chunks, so chunks must come in
 * stream order, and Finish closes a last line that has no newline.
 */
#include "tavgps/InputTally.h"

#include <cstring>

#include "nmea/Checksum.h"
#include "nmea/SentenceFramer.h"

namespace tavgps::tool {

void TInputTally::Judge(std::string_view sentence) {
  // The first failing test decides: a sentence with both a foreign talker and a bad checksum
  // counts only as rejected by talker.
  if (Receiver_.IsSentenceAccepted(sentence)) ++Counts_.Accepted;
  else if (!Receiver_.IsTalkerAccepted(sentence)) ++Counts_.RejectedByTalker;
  else if (Receiver_.ForceCheckSum() && !IsChecksumValid(sentence)) ++Counts_.BadChecksum;
  else ++Counts_.FilteredByType;
}

void TInputTally::EndLine(bool crlf) {
  if (!LineHasDollar_) ++Counts_.LinesWithoutDollar;
  if (!crlf) ++Counts_.LinesWithoutCrLf;
  LineHasDollar_ = LastWasCr_ = LineStarted_ = false;
}

void TInputTally::Take(std::string_view chunk) {
  Counts_.Bytes += chunk.size();
  FrameSentences(Pending_, Joined_, chunk, [this](std::string_view s) { Judge(s); });
  // Lines are scanned a newline at a time with memchr; only a line's last bytes matter.
  std::size_t pos = 0;
  while (pos < chunk.size()) {
    const void* found = std::memchr(chunk.data() + pos, '\n', chunk.size() - pos);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
              : chunk.size();
    const std::string_view part = chunk.substr(pos, end - pos);
    // An empty part leaves LastWasCr_ alone, so a "\r" that ended the previous chunk still pairs
    // with a "\n" that opens this one.
    if (!part.empty()) {
      LineStarted_ = true;
      LastWasCr_ = part.back() == '\r';
      if (!LineHasDollar_) LineHasDollar_ = part.find('$') != std::string_view::npos;
    }
    if (!found) break;
    EndLine(LastWasCr_);
    pos = end + 1;
  }
}

void TInputTally::Finish() {
  // After input that ends in "\n" the flag is false, so no empty extra line is counted.
  if (LineStarted_) EndLine(false);
}

void WriteCounts(std::ostream& out, const TInputCounts& c) {
  out << c.Accepted << (c.Accepted == 1 ? " sentence" : " sentences") << " accepted; rejected: "
      << c.RejectedByTalker << " by talker, " << c.BadChecksum << " by checksum, " << c.FilteredByType << " by type filter; "
      << c.LinesWithoutDollar << " lines without \"$\", " << c.LinesWithoutCrLf
      << " without CRLF; " << c.Bytes << " bytes";
}

}  // namespace tavgps::tool
