#pragma once
// What became of the bytes the component received: the sentences its framing cut, by what its
// filter made of them, and the lines of the stream as split at "\n".
#include <cstdint>
#include <string_view>

namespace tavgps {

struct TInputStatistics {
  std::uint64_t Accepted = 0;
  std::uint64_t RejectedByTalker = 0;
  std::uint64_t BadChecksum = 0;
  // Of an admitted talker, with a valid (or unchecked) checksum, of a type not in Commands.
  std::uint64_t FilteredByType = 0;
  // Lines that hold no "$", and those not ended by "\r\n"; the line still open counts as ended.
  std::uint64_t LinesWithoutDollar = 0;
  std::uint64_t LinesWithoutCrLf = 0;
  std::uint64_t Bytes = 0;
};

// The line counts over a stream that arrives in chunks. It passes over the bytes the framing
// hands it (those outside sentences, and lines the framing does not know), a second pass over
// them, so it looks at 64 bytes at a time and at little more than the line ends.
class TLineTally {
 public:
  void Take(std::string_view chunk, TInputStatistics& counts);
  // Take without counting the bytes: for a part of a chunk.
  void TakeLines(std::string_view bytes, TInputStatistics& counts);
  // What framing learns of the lines in its own pass, told instead of the bytes: the
  // open line, which holds a "$", ends at the "\n" that follows these bytes...
  void EndLineWithDollar(bool crLf, TInputStatistics& counts) {
    if (!crLf) ++counts.LinesWithoutCrLf;
    HasDollar_ = LastWasCr_ = Started_ = false;
  }
  // ...or goes on, holding a "$", up to a last byte that is or is not "\r".
  void ContinueLineWithDollar(bool lastIsCr) {
    HasDollar_ = Started_ = true;
    LastWasCr_ = lastIsCr;
  }
  bool LastWasCr() const { return LastWasCr_; }
  // Whether the open line holds a "$": a strict sentence's line may not, past a bare "\n".
  bool HasDollar() const { return HasDollar_; }
  // The counts with the line still open ended there.
  TInputStatistics Closed(TInputStatistics counts) const;

 private:
  void CountBytewise(std::string_view chunk, TInputStatistics& counts);
  void CountBlockwise(std::string_view chunk, TInputStatistics& counts);

  bool HasDollar_ = false;
  bool LastWasCr_ = false;
  bool Started_ = false;
};

}  // namespace tavgps
