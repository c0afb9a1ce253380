// The component's NMEA input: framing, filter and log, then each sentence to the decoders.
#include <exception>
#include <memory>
#include <utility>

#include "nmea/SentenceFilter.h"
#include "nmea/SentenceFramer.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {

// The line tally as the framing tells it the chunk's lines.
class TFramedLines {
 public:
  TFramedLines(TLineTally& tally, TInputStatistics& counts) : Tally_(tally), Counts_(counts) {}
  void TakeLines(std::string_view bytes) { Tally_.TakeLines(bytes, Counts_); }
  void EndSentenceLine(bool crLf) { Tally_.EndLineWithDollar(crLf, Counts_); }
  void BeginSentenceLine(bool lastIsCr) { Tally_.ContinueLineWithDollar(lastIsCr); }
  bool LastWasCr() const { return Tally_.LastWasCr(); }
  bool HasDollar() const { return Tally_.HasDollar(); }

 private:
  TLineTally& Tally_;
  TInputStatistics& Counts_;
};

}  // namespace

// The framer's sink: each sentence judged in its place in the list, not copied there, with
// the scan the framer made.
inline auto TTavGPSReceiverX::AcceptInto(std::vector<TKnownSentence>& accepted) {
  return [this, &accepted](std::string_view sentence, const TSentenceScan& scan) {
    TKnownSentence& known = accepted.emplace_back();
    known.Scan = scan;
    known.Scanned = true;
    if (!AcceptAndLog(sentence, known)) accepted.pop_back();
  };
}

bool TTavGPSReceiverX::IsSentenceAccepted(std::string_view sentence) const {
  return PassesFilter(sentence, ForceCheckSum_, Commands_, Talkers_);
}

// Inline in each framing loop, the strict one that is kept apart too: called, it costs strict
// framing of 4 KiB chunks 2.5 percent.
[[gnu::always_inline]] inline bool TTavGPSReceiverX::AcceptAndLog(std::string_view sentence,
                                                                TKnownSentence& known) {
  switch (JudgeSentence(sentence, ForceCheckSum_, Commands_, Talkers_, known)) {
    case TFilterVerdict::Accepted: ++InputStatistics_.Accepted; break;
    case TFilterVerdict::RejectedByTalker: ++InputStatistics_.RejectedByTalker; return false;
    case TFilterVerdict::BadChecksum: ++InputStatistics_.BadChecksum; return false;
    case TFilterVerdict::FilteredByType: ++InputStatistics_.FilteredByType; return false;
  }
  if (NMEALog_) {
    // A log that cannot be written costs its record only: the sentence is still decoded, the
    // next one tries the log again, and the failure is reported once the chunk is framed.
    try {
      WriteLog(sentence);
    } catch (const std::exception&) {
    }
  }
  return true;
}

void TTavGPSReceiverX::SetLenientFraming(bool value) {
  // A strict tail may hold a "\n" that lenient framing would never look for again.
  if (value != LenientFraming_) Framer_.clear();
  LenientFraming_ = value;
}

std::vector<std::string> TTavGPSReceiverX::ExtractSentences(std::string_view chunk) {
  std::vector<std::string> sentences;
  InputStatistics_.Bytes += chunk.size();
  TFramedLines lines(Lines_, InputStatistics_);
  TKnownSentence known;
  std::unique_ptr<TJoinedLine> ownJoined;
  if (InputScratchInUse_) ownJoined = std::make_unique<TJoinedLine>();
  TJoinedLine& joined = ownJoined ? *ownJoined : InputScratch_.Joined;
  Framer_.Frame(
      LenientFraming_, joined, chunk,
      [&](std::string_view sentence) {
        if (AcceptAndLog(sentence, known)) sentences.emplace_back(sentence);
      },
      lines);
  static_cast<void>(ReportLogFailure());  // only the local list is touched after it
  return sentences;
}

bool TTavGPSReceiverX::DeliverNestedChunk(std::string_view chunk) {
  // On the heap: a handler's chunks may nest deep, and the scratch holds a line buffer.
  const auto own = std::make_unique<TInputScratch>();
  return ProcessReceived(chunk, *own);
}

[[gnu::always_inline]] inline bool TTavGPSReceiverX::DecodeAccepted(
    std::vector<TKnownSentence>& accepted) {
  // Not from inside the framing: a handler may feed the component a chunk of its own.
  if (LogHealth_.HasReport() && !ReportLogFailure()) return false;
  if (accepted.empty()) return true;
  // A handler's Close ends the chunk: what follows is neither decoded nor announced.
  const TLiveFrame frame(LiveFrames_);
  for (const TKnownSentence& sentence : accepted) {
    if (frame.Stopped()) break;
    if (!ParseSentence(sentence, frame)) return false;
  }
  accepted.clear();
  return true;
}

bool TTavGPSReceiverX::ProcessReceived(std::string_view chunk, TInputScratch& scratch) {
  // Same framing as ExtractSentences, without copying each sentence.
  std::vector<TKnownSentence>& accepted = scratch.Accepted;
  accepted.clear();
  InputStatistics_.Bytes += chunk.size();
  TFramedLines lines(Lines_, InputStatistics_);
  Framer_.Frame(LenientFraming_, scratch.Joined, chunk, AcceptInto(accepted), lines);
  return DecodeAccepted(accepted);
}

bool TTavGPSReceiverX::ProcessStaged(std::string_view chunk, TInputScratch& scratch) {
  std::vector<TKnownSentence>& accepted = scratch.Accepted;
  accepted.clear();
  InputStatistics_.Bytes += chunk.size();
  TFramedLines lines(Lines_, InputStatistics_);
  Framer_.FrameStaged(LenientFraming_, chunk, AcceptInto(accepted), lines);
  return DecodeAccepted(accepted);
}

}  // namespace tavgps
