#pragma once
// How the tools that decode read their input: any talker and lenient framing unless told to
// read as the control does with its defaults (--talkers GP --strict-framing), and what the
// closing summary says about the settings and, when most input was refused, the likely cause.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "receiver/InputStatistics.h"
#include "receiver/TavGPSReceiverX.h"

namespace CLI {
class App;
}

namespace tavgps::tool {

struct TReadingOptions {
  std::string Talkers = "*";
  bool StrictFraming = false;
};

// --talkers and --strict-framing.
void AddReadingOptions(CLI::App& app, TReadingOptions& options);
// EUsageError when the talker list is refused.
void ApplyReadingOptions(const TReadingOptions& options, TTavGPSReceiverX& receiver);
// "talkers *, lenient framing"
std::string ReadingSettingsText(const TReadingOptions& options);

// The sentences the receiver's talker setting refused, by talker: framed as the receiver
// frames and judged by its settings, beside it, for the summary's hint.
class TRefusedTalkers {
 public:
  explicit TRefusedTalkers(const TTavGPSReceiverX& receiver);
  // The same bytes, in the same chunks, as the receiver is given.
  void Take(std::string_view chunk);
  // Bytes were lost before the next chunk: the sentence begun is not continued.
  void Gap() { Pending_.clear(); }
  // The talker refused most often, "" when none was.
  std::string Most() const;
  std::uint64_t Count(std::string_view talker) const;
  // Of the sentences strict framing cut, those ending in a CR (the line ended CR CR LF) and
  // those starting "$$": lenient framing reads both.
  std::uint64_t EndingInCr() const { return EndingInCr_; }
  std::uint64_t DoubledDollar() const { return DoubledDollar_; }

 private:
  void Judge(std::string_view sentence);
  const TTavGPSReceiverX& Receiver_;
  TTalkerSet Talkers_;
  std::string Pending_, Joined_;
  std::array<std::uint64_t, 36 * 36> Counts_{};
  std::uint64_t EndingInCr_ = 0;
  std::uint64_t DoubledDollar_ = 0;
};

// "1,200"
std::string GroupedNumber(std::uint64_t n);

// What the tool read, for the summary: the component's counts over the input as it came.
struct TInputReview {
  TInputStatistics Counts;
  std::string MostRefusedTalker;  // "" when the talker setting refused nothing
  std::uint64_t RefusedOfMost = 0;
  std::uint64_t EndingInCr = 0;
  std::uint64_t DoubledDollar = 0;
};
TInputReview ReviewInput(const TInputStatistics& counts, const TRefusedTalkers& refused);

// Whether the counts may call for a hint that needs TRefusedTalkers' tally: a tool that can
// read its input again tallies only then.
bool MayNeedRefusalTally(const TInputStatistics& counts, const TReadingOptions& options);

// When most of the input was refused, one line per likely cause, each after prefix: lines
// that strict framing cannot end, sentences of a talker the setting refused. True when it
// named one.
bool WriteRefusalHints(std::ostream& out, const std::string& prefix, const TInputReview& review,
                       const TReadingOptions& options);

}  // namespace tavgps::tool
