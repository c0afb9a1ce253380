#include "tavgps/GpxTrack.h"

#include <charconv>
#include <optional>

#include "nmea/Address.h"
#include "nmea/SentenceFramer.h"
#include "receiver/TavGPSReceiverX.h"
#include "tavgps/FixJson.h"
#include "tavgps/FixKind.h"
#include "tavgps/Recording.h"
#include "tavgps/TalkerOption.h"
#include "tavgps/XmlWriter.h"

namespace tavgps::tool {
namespace {

// Fixed notation whatever the locale: GPX numbers have a decimal point.
std::string Decimal(double value, int digits) {
  char text[64];
  const auto result =
      std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, digits);
  return std::string(text, result.ptr);
}

const char* GpxFix(TFixKind kind) {
  switch (kind) {
    case fkNone: return "none";
    case fk2D: return "2d";
    case fk3D: return "3d";
    case fkDGPS: return "dgps";
    case fkUnknownMode: return nullptr;
  }
  return nullptr;
}

void WritePoint(TXmlWriter& xml, const TTavGPSReceiverX& r) {
  const TGPSPosition& p = r.Position();
  xml.Open("trkpt", {{"lat", Decimal(r.GetLatitudeAsDecimalDegrees(), 9)},
                     {"lon", Decimal(r.GetLongitudeAsDecimalDegrees(), 9)}});
  xml.Leaf("ele", Decimal(r.GetAltitude(), 3));
  // The time only once a date has come with it (RMC or ZDA); a GGA alone has none.
  if (const auto utc = UtcText(r.GetUTCDateTime()); utc && p.Year > 1900) xml.Leaf("time", *utc);
  if (const char* fix = GpxFix(FixKindOf(p))) xml.Leaf("fix", fix);
  xml.Leaf("sat", std::to_string(r.GetSatelliteCount()));
  xml.Leaf("hdop", Decimal(r.GetHDOP(), 2));
  xml.Close();
}

}  // namespace

std::size_t WriteGpxTrack(std::istream& recording, std::ostream& gpx, const TGpxOptions& options) {
  TTavGPSReceiverX receiver;
  receiver.SetForceCheckSum(options.ForceCheckSum);
  ApplyReadingOptions(options.Reading, receiver);
  // The component sees each sentence framed here: the input's own line ends are counted on it.
  TRefusedTalkers refused(receiver);
  TLineTally lines;
  TInputStatistics rawCounts;
  TXmlWriter xml(gpx);
  xml.Open("gpx", {{"version", "1.1"},
                   {"creator", "tavgps " TAVGPS_VERSION},
                   {"xmlns", "http://www.topografix.com/GPX/1/1"}});
  xml.Open("trk");
  if (!options.TrackName.empty()) xml.Leaf("name", options.TrackName);
  xml.Open("trkseg");

  // The component's own framing cuts the sentences; each goes to the component alone so that
  // the point is taken right after its GGA.
  std::size_t points = 0;
  std::string pending, joined, sentence;
  // One point per epoch: a receiver that sends GGA under several talkers ($GPGGA and $GLGGA
  // for the same second) gives the first of them the point.
  std::optional<double> lastEpoch;
  auto take = [&](std::string_view framed) {
    sentence.assign(framed);
    sentence += "\r\n";
    receiver.ProcessReceived(sentence);
    // GGA of whichever talker the setting admits ("$GNGGA" with --talkers GN).
    const bool gga = framed.size() >= AddressLength && framed.substr(3, 3) == "GGA";
    if (!gga || !receiver.IsSentenceAccepted(framed) || receiver.IsFix() <= 0) return;
    const std::optional<double> epoch = SentenceTime(framed);
    if (epoch && epoch == lastEpoch) return;
    lastEpoch = epoch;
    WritePoint(xml, receiver);
    ++points;
  };
  std::string chunk(1 << 16, '\0');
  while (recording) {
    recording.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
    const std::string_view got(chunk.data(), static_cast<std::size_t>(recording.gcount()));
    if (got.empty()) break;
    lines.Take(got, rawCounts);
    refused.Take(got);
    FrameSentences(receiver.LenientFraming(), pending, joined, got, take);
  }
  if (options.Review) {
    TInputStatistics counts = receiver.InputStatistics();
    const TInputStatistics raw = lines.Closed(rawCounts);
    counts.LinesWithoutDollar = raw.LinesWithoutDollar;
    counts.LinesWithoutCrLf = raw.LinesWithoutCrLf;
    counts.Bytes = raw.Bytes;
    *options.Review = ReviewInput(counts, refused);
  }
  xml.Finish();
  return points;
}

}  // namespace tavgps::tool
