// tavgps gpx: a recording as a GPX 1.1 track.
#include <CLI/CLI.hpp>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "tavgps/Command.h"
#include "tavgps/Files.h"
#include "tavgps/GpxTrack.h"
#include "tavgps/ReadingOptions.h"
#include "tavgps/TalkerOption.h"

namespace tavgps::tool {
namespace {

// Turns a recording into a GPX track, on standard output or in a file. AddGpxCommand binds the
// command line to one TGpxCommandOptions and returns the callback that hands it to Gpx. Gpx opens
// the input, then the output, lets WriteGpxTrack stream the track and turns the outcome into an
// exit code. Messages go to io.Err, so they never mix with GPX on io.Out.
struct TGpxCommandOptions {
  std::string File;
  std::string Out;
  std::string Name;
  bool NoChecksum = false;
  TReadingOptions Reading;
};

int Gpx(const TGpxCommandOptions& o, TToolStreams& io) {
  CheckTalkerOption(o.Reading.Talkers);  // before the output is replaced
  std::ifstream file;
  std::istream* in = &io.In;
  if (o.File != "-") {
    if (const std::string error = OpenInput(o.File, file); !error.empty()) {
      io.Err << "tavgps gpx: " << error << "\n";
      return kExitFailure;
    }
    in = &file;
  }
  // Stays empty for standard output (no --out, or "-"); the end of the function tests it to choose
  // between Commit and a plain flush.
  std::optional<TOutputFile> outFile;
  std::ostream* out = &io.Out;
  if (!o.Out.empty() && o.Out != "-") {
    outFile.emplace(o.Out);
    if (const std::string error = outFile->Open(); !error.empty()) {
      io.Err << "tavgps gpx: " << error << "\n";
      return kExitFailure;
    }
    out = &outFile->Stream();
  }
  TGpxOptions options;
  options.ForceCheckSum = !o.NoChecksum;
  options.Reading = o.Reading;
  TInputReview review;
  options.Review = &review;
  // --name wins, then FILE as typed; standard input without --name gives an empty name, for which
  // WriteGpxTrack writes no name element.
  options.TrackName = o.Name.empty() ? (o.File == "-" ? std::string() : o.File) : o.Name;
  const std::size_t points = WriteGpxTrack(*in, *out, options);
  // Reaching the end of the input sets eof and fail but not bad, so only a real read error stops
  // here, before Commit.
  if (in->bad()) {
    io.Err << "tavgps gpx: " << ReadErrorText(o.File == "-" ? "standard input" : o.File) << "\n";
    return kExitFailure;
  }
  io.Err << "tavgps gpx: " << points << " track points; read with "
         << ReadingSettingsText(o.Reading) << "\n";
  WriteRefusalHints(io.Err, "tavgps gpx: ", review, o.Reading);
  // Also returns ahead of Commit; on standard output the track without points has already been
  // written.
  if (points == 0) {
    io.Err << "tavgps gpx: no GGA sentence with a fix in " << o.File
           << (outFile ? ", nothing written to " + o.Out : std::string()) << "\n";
    return kExitFailure;
  }
  if (outFile) {
    if (const std::string error = outFile->Commit(); !error.empty()) {
      io.Err << "tavgps gpx: " << error << "\n";
      return kExitFailure;
    }
  } else {
    // Buffered output may fail only when flushed, so the stream is tested afterwards.
    out->flush();
    if (!*out) {
      io.Err << "tavgps gpx: cannot write standard output\n";
      return kExitFailure;
    }
  }
  return kExitOk;
}

}  // namespace

TSubcommand AddGpxCommand(CLI::App& tool) {
  // CLI11 fills these fields during parsing, after this function has returned; the callback's copy
  // of the pointer keeps them alive until then.
  auto o = std::make_shared<TGpxCommandOptions>();
  CLI::App* app =
      tool.add_subcommand("gpx", "Convert a recording to a GPX 1.1 track (one point per fix)");
  app->add_option("FILE", o->File,
                  "The recording: NMEA as received, or the control's NMEA.log; - reads standard "
                  "input. Example: tavgps gpx data/sample_route.nmea --out route.gpx")
      ->required();
  app->add_option("--out", o->Out,
                  "Write the GPX here instead of standard output; replaced only once the track is complete. "
                  "Example: --out route.gpx");
  app->add_option("--name", o->Name,
                  "The track's name (default: FILE). Example: --name \"Morning run\"");
  app->add_flag("--no-checksum", o->NoChecksum,
                "Accept sentences whatever their checksum. Example: --no-checksum");
  AddReadingOptions(*app, o->Reading);
  app->footer(
      "Each epoch with a fix (the time of its GGA sentences, whichever talkers send them) gives "
      "one trkpt: lat/lon (decimal degrees, WGS 84), ele (m), "
      "time (UTC, once RMC or ZDA gave the date), fix (2d/3d/dgps), sat, hdop.\nExit status: 0 "
      "done, 1 unreadable input or no fix in it (no file is written then), 2 bad usage.");
  return {app, [o](TToolStreams& io) { return Gpx(*o, io); }};
}

}  // namespace tavgps::tool
