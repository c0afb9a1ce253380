/*
 * Applies the talker and framing options to a receiver, and works out from its input which option
 * kept sentences from being read. TRefusedTalkers frames the same bytes a second time and counts
 * refusals per talker. ReviewInput joins that tally with the receiver's own statistics, and
 * WriteRefusalHints turns the result into advice. The tally takes its talkers from the receiver
 * when it is constructed, so the options have to be applied first.
 */
#include "tavgps/ReadingOptions.h"

#include <CLI/CLI.hpp>
#include <algorithm>

#include "nmea/SentenceFilter.h"
#include "nmea/SentenceFramer.h"
#include "tavgps/TalkerOption.h"

namespace tavgps::tool {
namespace {

// A talker's two characters as an index, A-Z then 0-9 each; nothing for anything else.
int TalkerIndex(char first, char second) {
  const auto kind = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '0' && c <= '9') return 26 + (c - '0');
    return -1;
  };
  const int a = kind(first), b = kind(second);
  // With 36 values per character, GP is 6 * 36 + 15 = 231; Most() divides by 36 to get the letters
  // back.
  return a < 0 || b < 0 ? -1 : a * 36 + b;
}

char KindChar(int kind) { return static_cast<char>(kind < 26 ? 'A' + kind : '0' + (kind - 26)); }

}  // namespace

void AddReadingOptions(CLI::App& app, TReadingOptions& options) {
  AddTalkerOption(app, options.Talkers);
  app.add_flag("--strict-framing", options.StrictFraming,
               "End a sentence only at CRLF, as the control does by default (LenientFraming "
               "off); without it a bare LF ends one too and \"$$\" counts as \"$\". With "
               "--talkers GP this reads as the control does. Example: --talkers GP "
               "--strict-framing");
}

void ApplyReadingOptions(const TReadingOptions& options, TTavGPSReceiverX& receiver) {
  ApplyTalkerOption(options.Talkers, receiver);
  receiver.SetLenientFraming(!options.StrictFraming);
}

std::string ReadingSettingsText(const TReadingOptions& options) {
  // A throwaway receiver takes the option, so the text shows the talkers as the component reports
  // them, not as they were typed.
  TTavGPSReceiverX probe;
  ApplyTalkerOption(options.Talkers, probe);
  return "talkers " + probe.Talkers() +
         (options.StrictFraming ? ", strict framing (CRLF)" : ", lenient framing");
}

TRefusedTalkers::TRefusedTalkers(const TTavGPSReceiverX& receiver)
    : Receiver_(receiver),
      Talkers_(TTalkerSet::Parse(receiver.Talkers()).value_or(TTalkerSet())) {}

void TRefusedTalkers::Take(std::string_view chunk) {
  // The framing mode is asked of the receiver for each chunk, unlike the talker set, which was
  // parsed once in the constructor.
  FrameSentences(Receiver_.LenientFraming(), Pending_, Joined_, chunk,
                 [this](std::string_view sentence) { Judge(sentence); });
}

void TRefusedTalkers::Judge(std::string_view sentence) {
  // These two counts come before the talker test, so they include sentences of admitted talkers as
  // well.
  if (sentence.size() > 1 && sentence.back() == '\r') ++EndingInCr_;
  if (sentence.size() > 1 && sentence[1] == '$') ++DoubledDollar_;
  // The size test also guards the reads of characters 1 and 2 below.
  if (sentence.size() < 3 || Talkers_.AdmitsSentence(sentence)) return;
  // Only a refusal by talker counts here; a sentence that fails for another reason, such as its
  // checksum, would not be helped by a wider talker set.
  if (JudgeSentence(sentence, Receiver_.ForceCheckSum(), Receiver_.Commands(), Talkers_) !=
      TFilterVerdict::RejectedByTalker)
    return;
  const int index = TalkerIndex(sentence[1], sentence[2]);
  if (index >= 0) ++Counts_[static_cast<std::size_t>(index)];
}

std::string TRefusedTalkers::Most() const {
  // max_element returns the first of equal counts, so a tie goes to the lower index: GA before GL,
  // letters before digits.
  const auto most = std::max_element(Counts_.begin(), Counts_.end());
  if (*most == 0) return {};
  const int index = static_cast<int>(most - Counts_.begin());
  return {KindChar(index / 36), KindChar(index % 36)};
}

std::uint64_t TRefusedTalkers::Count(std::string_view talker) const {
  const int index = talker.size() == 2 ? TalkerIndex(talker[0], talker[1]) : -1;
  return index < 0 ? 0 : Counts_[static_cast<std::size_t>(index)];
}

std::string GroupedNumber(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // Works from the right, so the positions still to come stay valid: 1234567 becomes 1234,567 and
  // then 1,234,567.
  for (std::size_t i = digits.size(); i > 3; i -= 3) digits.insert(i - 3, ",");
  return digits;
}

TInputReview ReviewInput(const TInputStatistics& counts, const TRefusedTalkers& refused) {
  TInputReview review{counts, refused.Most(), 0, refused.EndingInCr(), refused.DoubledDollar()};
  // Filled in afterwards because it needs the talker found by Most(); when that is empty, Count
  // returns 0.
  review.RefusedOfMost = refused.Count(review.MostRefusedTalker);
  return review;
}

bool MayNeedRefusalTally(const TInputStatistics& counts, const TReadingOptions& options) {
  const std::uint64_t refused = counts.RejectedByTalker + counts.BadChecksum + counts.FilteredByType;
  // Equal numbers do not suffice: 10 refused against 10 accepted gives false. Under strict framing
  // the checksum and type refusals count too.
  return counts.RejectedByTalker > counts.Accepted ||
         (options.StrictFraming && refused > counts.Accepted);
}

bool WriteRefusalHints(std::ostream& out, const std::string& prefix, const TInputReview& review,
                       const TReadingOptions& options) {
  const TInputStatistics& counts = review.Counts;
  const std::uint64_t refusedTotal =
      counts.RejectedByTalker + counts.BadChecksum + counts.FilteredByType;
  bool named = false;
  // Strict framing joins LF-ended lines into one long text that fails its checksum, so the
  // lines are the measure there, not the sentences.
  if (options.StrictFraming && counts.LinesWithoutCrLf > counts.Accepted) {
    out << prefix << GroupedNumber(counts.LinesWithoutCrLf)
        << (counts.LinesWithoutCrLf == 1 ? " line ends" : " lines end")
        << " without CR: lenient framing reads them (leave out --strict-framing)\n";
    named = true;
  }
  const auto strictOnly = [&](std::uint64_t n, const char* one, const char* many) {
    // Silent unless these sentences outnumber the accepted ones, so a stray one in good input
    // gives no hint, and neither does empty input (0 against 0).
    if (!options.StrictFraming || n <= counts.Accepted) return;
    out << prefix << GroupedNumber(n) << (n == 1 ? one : many)
        << ": lenient framing reads them (leave out --strict-framing)\n";
    named = true;
  };
  strictOnly(review.EndingInCr, " line ends in CR CR LF", " lines end in CR CR LF");
  strictOnly(review.DoubledDollar, " sentence starts with \"$$\"", " sentences start with \"$$\"");
  if (counts.RejectedByTalker > counts.Accepted && refusedTotal > counts.Accepted &&
      !review.MostRefusedTalker.empty()) {
    // The number printed is that of the leading talker alone: with 40 GL and 25 GA refused and 10
    // accepted, the hint says 40 and GL.
    const std::uint64_t n = review.RefusedOfMost;
    out << prefix << GroupedNumber(n) << (n == 1 ? " sentence" : " sentences")
        << " refused by talker " << review.MostRefusedTalker << ": --talkers '*'\n";
    named = true;
  }
  // True when at least one hint was written; several can appear in one call.
  return named;
}

}  // namespace tavgps::tool
