// tavgps replay: feeds a recording to the component in fixed-size chunks and writes what it
// raises and, at the end, what it holds, as JSON Lines; says on standard error what it took
// and what it turned away.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "tavgps/Command.h"
#include "nmea/SentenceFramer.h"
#include "tavgps/Files.h"
#include "tavgps/FixJson.h"
#include "tavgps/GpsdJson.h"
#include "tavgps/InputSummary.h"
#include "tavgps/NumberChecks.h"
#include "tavgps/ReadingOptions.h"

namespace tavgps::tool {
namespace {

struct TReplayOptions {
  std::size_t Chunk = 4096;
  bool NoChecksum = false;
  bool Quiet = false;
  bool AllowEmpty = false;
  bool Sky = false;
  TReadingOptions Reading;
  std::string Format = "events";
  std::string File;
};

// The input in chunks of a fixed size. Small chunks are cut from reads of about 64 KiB (a
// read per chunk cost more than decoding a 64-byte chunk); the buffer grows to the largest read
// and is then only overwritten (clearing and zero-filling it for every chunk cost 4 % of a
// replay). It grows with what is read, so a chunk size far beyond the input costs no more
// memory than the input.
class TChunkReader {
 public:
  TChunkReader(std::istream& in, std::size_t size)
      : In_(in), Size_(size), ReadSize_(size < kBlock ? kBlock / size * size : size) {}

  // The next chunk of up to size bytes (only the last one shorter); false once the input has
  // ended (the chunk holds what was left, perhaps nothing). The chunk stays valid until the
  // next call.
  bool Next(std::string_view& chunk) {
    if (Pos_ == Filled_ && !Ended_) Fill();
    const std::size_t take = std::min(Size_, Filled_ - Pos_);
    chunk = std::string_view(Buffer_.data() + Pos_, take);
    Pos_ += take;
    return !(Ended_ && Pos_ == Filled_);
  }
  // The chunks of one read at once, joined (all of size bytes but perhaps the input's last);
  // false as Next. For a loop that cuts them itself, with no call per chunk.
  bool NextRead(std::string_view& chunks) {
    if (Pos_ == Filled_ && !Ended_) Fill();
    chunks = std::string_view(Buffer_.data() + Pos_, Filled_ - Pos_);
    Pos_ = Filled_;
    return !Ended_;
  }
  // A read failed, and every chunk read before the failure has been handed out.
  bool Failed() const { return Pos_ == Filled_ && In_.bad(); }

 private:
  static constexpr std::size_t kBlock = 1 << 16;

  void Fill() {
    Pos_ = Filled_ = 0;
    while (Filled_ < ReadSize_) {
      const std::size_t want = std::min(ReadSize_ - Filled_, kBlock);
      if (Buffer_.size() < Filled_ + want) Buffer_.resize(Filled_ + want);
      In_.read(Buffer_.data() + Filled_, static_cast<std::streamsize>(want));
      const auto got = static_cast<std::size_t>(In_.gcount());
      Filled_ += got;
      if (got < want) {
        Ended_ = true;
        return;
      }
    }
  }

  std::istream& In_;
  const std::size_t Size_;
  const std::size_t ReadSize_;  // a whole number of chunks
  std::string Buffer_;
  std::size_t Filled_ = 0;
  std::size_t Pos_ = 0;
  bool Ended_ = false;
};

// The chunks of one read, to the component: apart from Replay, whose many locals would take
// the registers this loop needs at 64-byte chunks.
[[gnu::noinline]] void FeedChunks(TTavGPSReceiverX& receiver, std::string_view chunks,
                                  std::size_t size) {
  for (std::size_t at = 0; at < chunks.size(); at += size) {
    receiver.ProcessReceived(chunks.substr(at, size));
  }
}

int Replay(const TReplayOptions& options, TToolStreams& io) {
  TTavGPSReceiverX receiver;
  ApplyReadingOptions(options.Reading, receiver);
  std::ifstream file;
  std::istream* in = &io.In;
  if (options.File != "-") {
    if (const std::string error = OpenInput(options.File, file); !error.empty()) {
      io.Err << "tavgps replay: " << error << "\n";
      return kExitFailure;
    }
    in = &file;
  }

  receiver.SetForceCheckSum(!options.NoChecksum);
  TJsonWriter json;
  // Written out in blocks: one write per line costs more than the JSON itself.
  constexpr std::size_t kFlushAt = 1 << 16;
  TEventSink sink{json, [&] { json.FlushTo(io.Out); }, kFlushAt, options.Sky};
  const bool gpsd = options.Format == "gpsd";
  if (!options.Quiet && !gpsd) BindEventWriters(receiver, sink);
  // gpsd's reports are cut at epochs, so its sentences are framed here and decoded one by one;
  // the input's own lines are counted here then.
  std::optional<TGpsdReport> report;
  if (gpsd && !options.Quiet) {
    report.emplace(receiver, json, [&] {
      if (json.Size() >= kFlushAt) json.FlushTo(io.Out);
    });
  }
  TLineTally lines;
  TInputStatistics rawCounts;
  std::string pending, joined;
  // What the settings refused, by talker, for the hints: standard input is tallied as it is
  // read, a file only when the counts call for it, in a second pass (a tally costs a framing).
  TRefusedTalkers refused(receiver);
  const bool tallyAsRead = options.File == "-";
  TChunkReader reader(*in, options.Chunk);
  const auto take = [&](std::string_view chunk) {
    if (tallyAsRead) refused.Take(chunk);
    if (gpsd) {
      lines.Take(chunk, rawCounts);
      FrameSentences(receiver.LenientFraming(), pending, joined, chunk,
                     [&](std::string_view sentence) {
                       if (report) report->Take(sentence);
                       else receiver.ProcessReceived(std::string(sentence) + "\r\n");
                     });
    } else {
      receiver.ProcessReceived(chunk);
    }
  };
  const bool plain = !tallyAsRead && !gpsd;
  std::string_view chunk;
  for (;;) {
    std::string_view chunks;
    const bool complete = reader.NextRead(chunks);
    // Cut here, the common case without a test per chunk: 64-byte chunks are many.
    if (plain) {
      FeedChunks(receiver, chunks, options.Chunk);
    } else {
      for (std::size_t at = 0; at < chunks.size(); at += options.Chunk) {
        take(chunks.substr(at, options.Chunk));
      }
    }
    if (reader.Failed()) {
      json.FlushTo(io.Out);
      io.Err << "tavgps replay: "
             << ReadErrorText(options.File == "-" ? "standard input" : options.File) << "\n";
      return kExitFailure;
    }
    if (!complete) break;
  }
  if (report) report->Finish();
  if (!gpsd) WriteSummary(json, receiver, options.Sky);
  json.FlushTo(io.Out);
  io.Out.flush();
  io.Err << "tavgps replay: ";
  TInputStatistics counts = receiver.InputStatistics();
  if (gpsd) {
    const TInputStatistics raw = lines.Closed(rawCounts);
    counts.LinesWithoutDollar = raw.LinesWithoutDollar;
    counts.LinesWithoutCrLf = raw.LinesWithoutCrLf;
    counts.Bytes = raw.Bytes;
  }
  if (!tallyAsRead && MayNeedRefusalTally(counts, options.Reading)) {
    std::ifstream again(options.File, std::ios::binary);
    TChunkReader rereader(again, 1 << 16);
    for (bool more = true; more;) {
      more = rereader.Next(chunk);
      refused.Take(chunk);
    }
  }
  WriteInputSummary(io.Err, counts);
  io.Err << "\n"
         << "tavgps replay: read with " << ReadingSettingsText(options.Reading) << "\n";
  const bool hinted =
      WriteRefusalHints(io.Err, "tavgps replay: ", ReviewInput(counts, refused), options.Reading);
  if (counts.Accepted == 0 && !options.AllowEmpty) {
    io.Err << "tavgps replay: nothing decodable in " << options.File
           << (hinted ? "\n" : " (--allow-empty accepts that)\n");
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

TSubcommand AddReplayCommand(CLI::App& tool) {
  auto options = std::make_shared<TReplayOptions>();
  CLI::App* app = tool.add_subcommand(
      "replay", "Decode a recording with the component and print its events as JSON Lines");
  app->add_option("FILE", options->File,
                  "The recording: NMEA as received, or the control's NMEA.log; - reads standard "
                  "input. Example: tavgps replay data/sample_route.nmea")
      ->required();
  app->add_option("--chunk", options->Chunk,
                  "Bytes handed to the component at a time, as a serial poll would; the events "
                  "do not depend on it. Example: --chunk 1")
      ->check(WholeFrom(1))
      ->type_name("BYTES")
      ->capture_default_str();
  app->add_flag("--no-checksum", options->NoChecksum,
                "Accept sentences whatever their checksum (ForceCheckSum off). Example: "
                "tavgps replay --no-checksum hand-edited.nmea");
  app->add_flag("--quiet", options->Quiet,
                "Print only the closing summary, not every event. Example: tavgps replay "
                "--quiet - < route.nmea");
  app->add_flag("--allow-empty", options->AllowEmpty,
                "Exit 0 even when nothing in the input could be decoded. Example: tavgps replay "
                "--allow-empty maybe-empty.nmea");
  app->add_flag("--sky", options->Sky,
                "List each satellite also with its system, its number within it (svid) and its "
                "signals (id and SNR). Example: tavgps replay --sky --talkers '*' dual-band.nmea");
  app->add_option("--format", options->Format,
                  "events: the component's events and its final fix; gpsd: gpsd's TPV (one an "
                  "epoch) and SKY (one a satellite cycle) reports, as `gpspipe -w` prints them. "
                  "Example: --format gpsd")
      ->check(CLI::IsMember({"events", "gpsd"}))
      ->capture_default_str();
  AddReadingOptions(*app, options->Reading);
  app->footer(
      "Standard output: one JSON object per event, then one with the fix the component holds; "
      "with --format gpsd, gpsd's report objects.\n"
      "Standard error: sentences accepted, rejected by talker, by checksum and by type filter, lines "
      "without \"$\" or CRLF, bytes; the talkers and framing used; when most input was refused, "
      "the likely cause.\n"
      "Exit status: 0 done, 1 unreadable input or nothing decodable, 2 bad usage.");
  return {app, [options](TToolStreams& io) { return Replay(*options, io); }};
}

}  // namespace tavgps::tool
