#pragma once
// The framing of one stream, its begun sentence kept between chunks, and small chunks framed
// behind it in a buffer of its own.
#include <array>
#include <cassert>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

#include "nmea/SentenceFramer.h"
#include "nmea/StagedScan.h"

namespace tavgps {

// A chunk of at most this many bytes is framed behind the begun sentence, copied there whole:
// small chunks cut most sentences, and a copy of the chunk costs less than joining each. From
// about 400 bytes on the copy costs more.
constexpr std::size_t MaxStagedChunk = 384;
// A smaller chunk is joined as before: most of them end no sentence, and appending costs less.
constexpr std::size_t MinStagedChunk = 16;

// The begun sentence with the chunk that follows it, in one buffer: a sentence cut across the
// two is framed where it lies, and a tail left unfinished stays where it is.
class TStagedInput {
 public:
  static constexpr std::size_t Capacity = MaxPendingData + MaxStagedChunk;
  std::string_view Tail() const { return {Bytes_.data() + Begin_, End_ - Begin_}; }
  void Restart(std::string_view begun) {
    Begin_ = 0;
    End_ = begun.size();
    if (!begun.empty()) std::memcpy(Bytes_.data(), begun.data(), begun.size());
  }
  // The tail with chunk behind it; the tail moves to the front when the chunk would not fit.
  std::string_view Append(std::string_view chunk) {
    assert(End_ - Begin_ + chunk.size() <= Capacity);
    if (End_ + chunk.size() > Capacity) {
      std::memmove(Bytes_.data(), Bytes_.data() + Begin_, End_ - Begin_);
      End_ -= Begin_;
      Begin_ = 0;
    }
    CopyBlocks(Bytes_.data() + End_, chunk);
    End_ += chunk.size();
    return Tail();
  }
  // The tail from `from`, a position in the last Append's view, to the end; or none.
  void KeepFrom(const char* from) { Begin_ = static_cast<std::size_t>(from - Bytes_.data()); }
  void clear() { Begin_ = End_ = 0; }

 private:
  // A block of 16 at a time, the last one ending at the chunk's end, with no call: the library
  // call costs as much as the copy of a small chunk.
  static void CopyBlocks(char* to, std::string_view chunk) {
    const std::size_t size = chunk.size();
    if (size < 16) {
      std::memcpy(to, chunk.data(), size);
      return;
    }
    for (std::size_t at = 0; at + 16 < size; at += 16) std::memcpy(to + at, chunk.data() + at, 16);
    std::memcpy(to + size - 16, chunk.data() + size - 16, 16);
  }

  // Sixteen bytes more, so that a block read at the end stays in the buffer; the scan masks what
  // lies past the end.
  std::array<char, MaxPendingData + MaxStagedChunk + 16> Bytes_{};
  std::size_t Begin_ = 0;
  std::size_t End_ = 0;
};

namespace framing {

// Where the framing of staged input leaves its tail: where it lies.
struct TStagedTail {
  const char* From = nullptr;
  void assign(std::string_view tail) { From = tail.data(); }
};

// Where the framing of a chunk framed in place leaves its tail: staged.
struct TRestartedStage {
  TStagedInput& Stage;
  void assign(std::string_view tail) { Stage.Restart(tail); }
};

// Frames staged input, the begun sentence (begun bytes, scanned as resume tells) followed by
// the chunk, all of it at most the longest tail long: every line fits, none is dropped. The
// tail from the last unfinished "$" is left where it lies, its scan in resume.
template <class Rule, class Sink, class Lines>
[[gnu::always_inline]] inline void FrameStagedFrom(std::string_view buffer, std::size_t begun,
                                                   TScanResume& resume, TStagedTail& tail,
                                                   Sink& sink, Lines& lines) {
  std::size_t pos = 0;
  // The begun bytes were told. A strict line is clean when it holds no "\n" but its end, and,
  // for the begun sentence, when the tally's open line holds a "$"; else the bytes not yet
  // told are handed over.
  std::size_t tallied = 0;
  if constexpr (Rule::HoldsBareLf) tallied = begun;
  // Whether the line from the "$" at dollar on is not known as clean: its bytes from `from` on
  // are then handed over.
  const auto unknown = [&](std::size_t dollar, bool clean, std::size_t& from) {
    from = std::max(dollar, tallied);
    return !clean || (dollar < tallied && !lines.HasDollar());
  };
  const auto endLine = [&](std::size_t dollar, std::size_t lineFeed, bool clean) {
    if (dollar > tallied) lines.TakeLines(buffer.substr(tallied, dollar - tallied));
    if constexpr (Rule::HoldsBareLf) {
      std::size_t from = 0;
      if (unknown(dollar, clean, from)) {
        lines.TakeLines(buffer.substr(from, lineFeed + 1 - from));
        tallied = lineFeed + 1;
        return;
      }
    }
    lines.EndSentenceLine(buffer[lineFeed - 1] == '\r');
    tallied = lineFeed + 1;
  };
  const auto keep = [&](std::size_t dollar, bool clean) {
    if (dollar > tallied) lines.TakeLines(buffer.substr(tallied, dollar - tallied));
    if constexpr (Rule::HoldsBareLf) {
      std::size_t from = 0;
      if (unknown(dollar, clean, from)) {
        lines.TakeLines(buffer.substr(from));
        tail.assign(buffer.substr(dollar));
        return;
      }
    }
    lines.BeginSentenceLine(buffer.back() == '\r');
    tail.assign(buffer.substr(dollar));
  };
  for (;;) {
    const auto dollar =
        pos < buffer.size() && buffer[pos] == '$' ? pos : buffer.find('$', pos);
    if (dollar == std::string_view::npos) {
      if (tallied < buffer.size()) lines.TakeLines(buffer.substr(tallied));
      return;
    }
    const char* data = buffer.data() + dollar;
    const std::size_t size = buffer.size() - dollar;
    detail::TScanner scanner;
    std::size_t at = 0;
    bool scanning = true;
    // No line end lies before lineEndFrom: the begun sentence's part, less a "\r" that may
    // begin a strict one.
    std::size_t lineEndFrom = dollar + 1;
    if (dollar == 0 && begun > 0) {
      scanning = resume.Scanning;
      scanner = resume.Scanner;
      at = resume.At;
      lineEndFrom = std::max(lineEndFrom, Rule::Searched(begun));
    }
    if (scanning && at == 0 && !Rule::ScansDoubledDollar) {
      // A "$$" line is left to the search; a lone "$" waits for its next byte.
      if (size < 2) {
        resume.Keep(scanner, 0);
        keep(dollar, true);
        return;
      }
      scanning = data[1] != '$';
    }
    if (scanning) {
      TSentenceScan scan;
      std::size_t lineEnd = 0;
      std::size_t lineFeed = 0;
      const TScanStep step = Rule::ScanOn(data, size, scanner, at, lineEnd, lineFeed, scan);
      if (step == TScanStep::Ended) {
        endLine(dollar, dollar + lineFeed, true);
        sink(buffer.substr(dollar, lineEnd), scan);
        pos = dollar + lineFeed + 1;
        continue;
      }
      if (step == TScanStep::Open) {
        resume.Keep(scanner, at);
        keep(dollar, true);
        return;
      }
      lineEndFrom = std::max(lineEndFrom, dollar + at);
    }
    // No "\n" lies before lineEndFrom past what was told: the scan stops at the first control
    // byte, and a begun sentence's search resumes before its last byte.
    bool bareLf = false;
    const auto lineFeed = Rule::FindEnd(buffer, lineEndFrom, buffer.size(), bareLf);
    if (lineFeed != std::string_view::npos) {
      endLine(dollar, lineFeed, !bareLf);
      Deliver(sink, Rule::Sentence(buffer.substr(dollar, lineFeed - dollar)));
      pos = lineFeed + 1;
      continue;
    }
    resume.Scanning = false;
    keep(dollar, !bareLf);
    return;
  }
}

}  // namespace framing

// The framing of one stream as FrameSentences does it, its begun sentence kept in a buffer of
// fixed size.
class TSentenceFramer {
 public:
  // The begun sentence, as FrameSentences leaves it in pending.
  std::string_view Pending() const { return Staged_ ? Stage_->Tail() : Pending_.View(); }
  // Drops the begun sentence.
  void clear() {
    Pending_.clear();
    Staged_ = false;
  }
  // A sentence lies in chunk or in joined, both left untouched until the next call. lines is
  // told of the chunk's lines as split at "\n" (as framing::TNoLines shows), in the framing's
  // own pass.
  template <class Sink, class Lines>
  [[gnu::always_inline]] void Frame(bool lenient, TJoinedLine& joined, std::string_view chunk,
                                    Sink&& sink, Lines& lines) {
    // The staged tail is only read: the sentences of a staged call may still be in use.
    if (Staged_) {
      Pending_.assign(Stage_->Tail());
      Staged_ = false;
    }
    if (lenient) {
      framing::FrameJoinedLeniently(Pending_, joined, chunk, sink, lines);
    } else {
      framing::FrameJoined(Pending_, joined, chunk, sink, lines);
    }
  }
  // Whether FrameStaged takes the chunk: one that is small, and that cannot make the begun
  // sentence outgrow its bound (Frame drops such a sentence).
  bool Stages(bool lenient, std::string_view chunk) const {
    return chunk.size() - MinStagedChunk <= MaxStagedChunk - MinStagedChunk &&
           Pending().size() + chunk.size() <= (lenient ? MaxSentenceLength : MaxPendingData);
  }
  // As Frame, for a chunk Stages takes: framed behind the begun sentence in the framer's own
  // buffer, with no join. A sentence lies in that buffer or in chunk: the buffer is left
  // untouched by Frame and rewritten by the next FrameStaged.
  template <class Sink, class Lines>
  [[gnu::always_inline]] void FrameStaged(bool lenient, std::string_view chunk, Sink&& sink,
                                          Lines& lines) {
    FrameStaged(lenient, Pending().size(), chunk, sink, lines);
  }

 private:
  template <class Sink, class Lines>
  [[gnu::always_inline]] void FrameStaged(bool lenient, std::size_t begun, std::string_view chunk,
                                          Sink& sink, Lines& lines) {
    if (!Stage_) Stage_ = std::make_unique<TStagedInput>();
    if (begun == 0) {
      // Nothing to join: the chunk is framed where it lies, and only its tail is staged.
      framing::TRestartedStage restarted{*Stage_};
      Stage_->clear();
      if (lenient) {
        framing::FrameApart<framing::TLenientRule>(chunk, restarted, sink, lines);
      } else {
        framing::FrameApart<framing::TStrictRule>(chunk, restarted, sink, lines);
      }
      Pending_.clear();
      Resume_.Scanning = false;
      Staged_ = true;
      return;
    }
    if (!Staged_) {
      // Framed elsewhere, the begun sentence is searched, not scanned, on to its end.
      Stage_->Restart(Pending_.View());
      Pending_.clear();
      Resume_.Scanning = false;
      Staged_ = true;
    }
    if (chunk.size() < 48 &&
        framing::FindLineFeed(chunk, 0, chunk.size()) == std::string_view::npos) {
      // Most chunks this short end no line: appended, the scan goes on where it stopped once
      // one does. A longer chunk mostly does, and is not searched twice.
      Stage_->Append(chunk);
      if (lenient) {
        lines.BeginSentenceLine(chunk.back() == '\r');
      } else if (lines.HasDollar()) {
        lines.BeginSentenceLine(chunk.back() == '\r');  // a strict one may hold a "\n"
      } else {
        lines.TakeLines(chunk);
      }
      return;
    }
    const std::string_view buffer = Stage_->Append(chunk);
    framing::TStagedTail tail;
    if (lenient) {
      framing::FrameStagedFrom<framing::TLenientRule>(buffer, begun, Resume_, tail, sink, lines);
    } else {
      framing::FrameStagedFrom<framing::TStrictRule>(buffer, begun, Resume_, tail, sink, lines);
    }
    if (tail.From != nullptr) {
      Stage_->KeepFrom(tail.From);
    } else {
      Stage_->clear();
    }
  }

  TLineBuffer Pending_;
  // Apart, made on first use: kept in place it would move every member after the framer.
  std::unique_ptr<TStagedInput> Stage_;
  framing::TScanResume Resume_;
  bool Staged_ = false;  // the begun sentence is Stage_'s tail, not Pending_
};

}  // namespace tavgps
