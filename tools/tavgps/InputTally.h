#pragma once
// What became of a recording's bytes: the sentences the component took and what it turned
// away, counted over the component's own framing, checksum rule and sentence filter.
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "receiver/TavGPSReceiverX.h"

namespace tavgps::tool {

struct TInputCounts {
  std::uint64_t Accepted = 0;
  // Of a talker the Talkers setting does not admit (checked first, as the component does).
  std::uint64_t RejectedByTalker = 0;
  std::uint64_t BadChecksum = 0;
  // Framed with a valid (or unchecked) checksum but of a type the filter does not take.
  std::uint64_t FilteredByType = 0;
  // Lines as split at "\n": those that hold no "$", and those not ended by "\r\n" (a last line
  // without any end included).
  std::uint64_t LinesWithoutDollar = 0;
  std::uint64_t LinesWithoutCrLf = 0;
  std::uint64_t Bytes = 0;
};

class TInputTally {
 public:
  // Judges sentences as `receiver` would, with its checksum and filter settings at each call.
  explicit TInputTally(const TTavGPSReceiverX& receiver) : Receiver_(receiver) {}
  // Takes the next chunk of the stream.
  void Take(std::string_view chunk);
  // Counts the unended last line, if any; call once after the last chunk.
  void Finish();
  const TInputCounts& Counts() const { return Counts_; }

 private:
  void Judge(std::string_view sentence);
  void EndLine(bool crlf);

  const TTavGPSReceiverX& Receiver_;
  TInputCounts Counts_;
  std::string Pending_, Joined_;
  // The line being read: whether it has a "$" so far, whether its last byte was "\r", and
  // whether it has any byte at all.
  bool LineHasDollar_ = false;
  bool LastWasCr_ = false;
  bool LineStarted_ = false;
};

// "2238 sentences accepted; rejected: 0 by talker, 1 by checksum, 0 by type filter; 2 lines
// without \"$\", 1 without CRLF; 103390 bytes"
void WriteCounts(std::ostream& out, const TInputCounts& counts);

}  // namespace tavgps::tool
