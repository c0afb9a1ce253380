// tavgps record: runs the component on a port and writes what arrives, as received or in the
// control's NMEA.log format, until --seconds or Ctrl-C; optionally a GPX track of it after.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

#include "nmea/SentenceFramer.h"
#include "receiver/Environment.h"
#include "tavgps/Command.h"
#include "tavgps/Console.h"
#include "tavgps/Files.h"
#include "tavgps/GpxTrack.h"
#include "tavgps/LineOptions.h"
#include "tavgps/ReadingOptions.h"
#include "tavgps/LiveReceiver.h"
#include "tavgps/LogFormat.h"
#include "tavgps/NumberChecks.h"

namespace tavgps::tool {
namespace {

struct TRecordOptions {
  std::string Port;
  std::string Out;
  std::string Format = "nmea";
  std::string Gpx;
  double Seconds = 0;
  std::int32_t Delay = 100;
  bool NoChecksum = false;
  TLineOptions Line;
  TReadingOptions Reading;
};

int WriteGpxOf(const std::string& recording, const std::string& gpxPath,
               const TReadingOptions& reading, TToolStreams& io) {
  std::ifstream in;
  TOutputFile gpx(gpxPath);
  std::string error = OpenInput(recording, in);
  if (error.empty()) error = gpx.Open();
  if (!error.empty()) {
    io.Err << "tavgps record: " << error << "\n";
    return kExitFailure;
  }
  TGpxOptions options;
  options.TrackName = recording;
  options.Reading = reading;
  const std::size_t points = WriteGpxTrack(in, gpx.Stream(), options);
  if (in.bad()) error = ReadErrorText(recording);
  if (error.empty()) error = gpx.Commit();
  if (!error.empty()) {
    io.Err << "tavgps record: " << error << "\n";
    return kExitFailure;
  }
  io.Err << "tavgps record: " << points << " track points to " << gpxPath << "\n";
  return kExitOk;
}

int Record(const TRecordOptions& o, TToolStreams& io) {
  const TPortTarget target = ResolvePort(o.Port);
  // Written in place as it comes, so that a run cut short keeps what came; replaced only once
  // the port is open, so that a port that cannot be used leaves an earlier recording as it was.
  TInPlaceOutput outFile(o.Out);
  if (const std::string error = outFile.Check(); !error.empty()) {
    io.Err << "tavgps record: " << error << "\n";
    return kExitFailure;
  }
  std::ostream& out = outFile.Stream();
  const bool logFormat = o.Format == "log";
  const std::unique_ptr<IEnvironment> environment = MakeSystemEnvironment();
  std::uint64_t bytes = 0, sentences = 0;
  std::string pending, joined;
  TTavGPSReceiverX* receiver = nullptr;
  std::optional<TRefusedTalkers> refused;  // made once the settings are applied
  TLiveReceiver live = MakeLiveReceiver(target, [&](std::string_view chunk, bool afterGap) {
    bytes += chunk.size();
    // As the component does: a sentence cut by lost bytes is not completed by later ones.
    if (afterGap) pending.clear();
    if (refused) {
      if (afterGap) refused->Gap();
      refused->Take(chunk);
    }
    if (!logFormat) {
      out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    } else {
      // What the control would log: the sentences its framing cuts and its filter accepts.
      FrameSentences(receiver->LenientFraming(), pending, joined, chunk, [&](std::string_view sentence) {
        if (!receiver->IsSentenceAccepted(sentence)) return;
        out << LogLine(*environment, sentence);
        ++sentences;
      });
    }
    out.flush();  // on disk as it comes, should the recording be cut short
  });
  receiver = live.Receiver.get();
  ApplyLineOptions(o.Line, *receiver);
  ApplyReadingOptions(o.Reading, *receiver);
  refused.emplace(*receiver);
  receiver->SetDelay(o.Delay);
  receiver->SetForceCheckSum(!o.NoChecksum);
  const TInterruptStop interrupts(*live.Timers);
  if (!OpenOnTarget(*receiver, target, "tavgps record", io.Err)) return kExitFailure;
  if (const std::string error = outFile.Open(); !error.empty()) {
    receiver->Close();
    io.Err << "tavgps record: " << error << "\n";
    return kExitFailure;
  }
  io.Err << "tavgps record: recording " << Describe(target)
         << (target.Source.empty() ? " at " + LineText(o.Line) : std::string()) << " to "
         << o.Out << (logFormat ? " (NMEA.log format)" : "") << std::endl;
  if (o.Seconds > 0)
    live.Timers->RunFor(
        std::chrono::milliseconds(static_cast<long long>(std::min(o.Seconds * 1000, 1e15))));
  else
    live.Timers->Run();
  receiver->Close();
  if (const std::string error = outFile.Close(); !error.empty()) {
    io.Err << "tavgps record: " << error << "\n";
    return kExitFailure;
  }
  io.Err << "tavgps record: " << bytes << " bytes";
  if (logFormat) io.Err << ", " << sentences << " sentences";
  io.Err << " to " << o.Out;
  if (logFormat) io.Err << "; read with " << ReadingSettingsText(o.Reading);
  if (receiver->DroppedBytes() > 0)
    io.Err << "; " << receiver->DroppedBytes()
           << " bytes lost (they came faster than --delay collected them)";
  io.Err << std::endl;
  if (logFormat)
    WriteRefusalHints(io.Err, "tavgps record: ", ReviewInput(receiver->InputStatistics(), *refused),
                      o.Reading);
  if (!o.Gpx.empty()) return WriteGpxOf(o.Out, o.Gpx, o.Reading, io);
  return kExitOk;
}

}  // namespace

TSubcommand AddRecordCommand(CLI::App& tool) {
  auto o = std::make_shared<TRecordOptions>();
  CLI::App* app = tool.add_subcommand(
      "record", "Record what a receiver sends, as received or as the control's NMEA.log");
  app->add_option("PORT", o->Port,
                  "COM1 ... COM254, a device path or a network source (tcp://HOST:PORT, "
                  "udp://[HOST]:PORT, gpsd://HOST[:PORT][/DEVICE]). Example: tavgps record "
                  "/dev/ttyACM0 --out drive.nmea")
      ->required()
      ->check(PortValidator());
  app->add_option("--out", o->Out, "The file to write, replaced once the port is open. Example: --out drive.nmea")
      ->required();
  app->add_option("--format", o->Format,
                  "nmea: the bytes as received; log: the accepted sentences as NMEA.log lines "
                  "(local date, time, sentence). Example: --format log")
      ->check(CLI::IsMember({"nmea", "log"}))
      ->capture_default_str();
  app->add_option("--gpx", o->Gpx,
                  "Also write a GPX 1.1 track of the recording when it ends. Example: --gpx "
                  "drive.gpx");
  app->add_option("--seconds", o->Seconds,
                  "Stop after this long (default: until Ctrl-C). Example: --seconds 60")
      ->check(AboveZero());
  app->add_option("--delay", o->Delay,
                  "The component's poll interval in milliseconds. Example: --delay 50")
      ->check(WholeFrom(1, 86400000))
      ->capture_default_str();
  app->add_flag("--no-checksum", o->NoChecksum,
                "With --format log, log sentences whatever their checksum (ForceCheckSum off). "
                "Example: --format log --no-checksum");
  AddLineOptions(*app, o->Line);
  AddReadingOptions(*app, o->Reading);
  app->footer("Exit status: 0 done (Ctrl-C or --seconds), 1 the port or a file cannot be used, "
              "2 bad usage.");
  return {app, [o](TToolStreams& io) { return Record(*o, io); }};
}

}  // namespace tavgps::tool
