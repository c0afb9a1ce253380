// tavgps replay: feeds a recording to the component in fixed-size chunks and writes what it
// raises and, at the end, what it holds, as JSON Lines.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <fstream>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include "tavgps/Command.h"
#include "tavgps/FixJson.h"

namespace tavgps::tool {

const char* const ReplayUsage = "replay [--chunk N] [--no-checksum] [--quiet] FILE";

namespace {

struct TReplayOptions {
  std::size_t Chunk = 64;
  bool ForceCheckSum = true;
  bool Quiet = false;
  std::string File;
};

std::optional<std::size_t> ParseChunk(const std::string& text) {
  std::size_t value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || value == 0) {
    return std::nullopt;
  }
  return value;
}

// Nothing, with the reason in error, when the arguments make no replay.
std::optional<TReplayOptions> ParseOptions(const TCommandArgs& args, std::string& error) {
  TReplayOptions options;
  bool haveFile = false;
  bool optionsDone = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!optionsDone && arg == "--") {
      optionsDone = true;
    } else if (!optionsDone && (arg == "--chunk" || arg.rfind("--chunk=", 0) == 0)) {
      std::string value;
      if (arg == "--chunk") {
        if (i + 1 == args.size()) {
          error = "--chunk needs a value";
          return std::nullopt;
        }
        value = args[++i];
      } else {
        value = arg.substr(std::strlen("--chunk="));
      }
      const auto chunk = ParseChunk(value);
      if (!chunk) {
        error = "--chunk needs a whole number of bytes above 0, not \"" + value + "\"";
        return std::nullopt;
      }
      options.Chunk = *chunk;
    } else if (!optionsDone && arg == "--no-checksum") {
      options.ForceCheckSum = false;
    } else if (!optionsDone && arg == "--quiet") {
      options.Quiet = true;
    } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
      error = "unknown option " + arg;
      return std::nullopt;
    } else if (haveFile) {
      error = "one FILE only";
      return std::nullopt;
    } else {
      options.File = arg;
      haveFile = true;
    }
  }
  if (!haveFile) {
    error = "no FILE given (use - for standard input)";
    return std::nullopt;
  }
  return options;
}

// Up to size bytes into chunk; false once the input has ended. The chunk grows with what is
// read, so a chunk size far beyond the input costs no more memory than the input.
bool ReadChunk(std::istream& in, std::size_t size, std::string& chunk) {
  constexpr std::size_t block = 1 << 16;
  chunk.clear();
  while (chunk.size() < size) {
    const std::size_t have = chunk.size();
    const std::size_t want = std::min(size - have, block);
    chunk.resize(have + want);
    in.read(chunk.data() + have, static_cast<std::streamsize>(want));
    chunk.resize(have + static_cast<std::size_t>(in.gcount()));
    if (chunk.size() < have + want) return false;
  }
  return true;
}

void WriteLine(std::ostream& out, const TJson& object) {
  // Texts are UTF-8 already; replacing keeps a stray byte from ending the replay.
  out << object.dump(-1, ' ', false, TJson::error_handler_t::replace) << '\n';
}

}  // namespace

int ReplayCommand(const TCommandArgs& args, TToolStreams& io) {
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    io.Err << "tavgps replay: " << error << "; usage: tavgps " << ReplayUsage << "\n";
    return 2;
  }
  std::ifstream file;
  std::istream* in = &io.In;
  if (options->File != "-") {
    file.open(options->File, std::ios::binary);
    if (!file) {
      io.Err << "tavgps replay: cannot read " << options->File << "\n";
      return 2;
    }
    in = &file;
  }

  TTavGPSReceiverX receiver;
  receiver.SetForceCheckSum(options->ForceCheckSum);
  if (!options->Quiet) {
    BindEventWriters(receiver, [&io](const TJson& event) { WriteLine(io.Out, event); });
  }
  std::string chunk;
  for (;;) {
    const bool complete = ReadChunk(*in, options->Chunk, chunk);
    if (!chunk.empty()) receiver.ProcessReceived(chunk);
    if (in->bad()) {
      io.Err << "tavgps replay: error reading " << options->File << "\n";
      return 2;
    }
    if (!complete) break;
  }
  WriteLine(io.Out, SummaryJson(receiver));
  io.Out.flush();
  return 0;
}

}  // namespace tavgps::tool
