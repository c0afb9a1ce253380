#include "tavgps/GpsdJson.h"

#include <algorithm>
#include <utility>

#include "tavgps/FixJson.h"
#include "tavgps/Recording.h"

namespace tavgps::tool {
namespace {

constexpr double MetresPerSecondPerKnot = 1852.0 / 3600.0;

// gpsd's gnssid of a system of the sky.
std::optional<int> GpsdSystemOf(std::uint8_t system) {
  switch (system) {
    case gsGPS: return 0;
    case gsSBAS: return 1;
    case gsGalileo: return 2;
    case gsBeiDou: return 3;
    case gsQZSS: return 5;
    case gsGLONASS: return 6;
    case gsNavIC: return 7;
    default: return std::nullopt;
  }
}

// gpsd's PRN: its own numbering of (system, number), as gpsdecode prints it.
std::int32_t GpsdPrn(const TSatellite& s) {
  const std::int32_t n = s.SatelliteNumber;
  switch (s.System) {
    case gsGPS: return n;
    case gsSBAS: return n - 87;
    case gsGLONASS: return 64 + n;
    case gsGalileo: return 300 + n;
    case gsBeiDou: return 400 + n;
    case gsQZSS: return 192 + n;
    default: return s.PseudoRandomCode;
  }
}

// gpsd's sigid (u-blox's numbering) of an NMEA signal id, for the signals checked against
// gpsdecode; nothing for another (left out) and for the first signal of a system (0, which
// gpsd leaves out too).
std::optional<int> GpsdSignal(std::uint8_t system, std::int32_t nmeaSignal) {
  struct TRow {
    std::uint8_t System;
    std::int32_t Nmea;
    int Gpsd;
  };
  static constexpr TRow rows[] = {
      {gsGPS, 6, 3}, {gsGLONASS, 3, 2}, {gsGalileo, 2, 5}};
  for (const TRow& row : rows)
    if (row.System == system && row.Nmea == nmeaSignal) return row.Gpsd;
  return std::nullopt;
}

// Field index (0 the address) of a sentence without its checksum; empty past its end.
std::string_view Field(std::string_view sentence, std::size_t index) {
  sentence = sentence.substr(0, sentence.find('*'));
  for (; index > 0; --index) {
    const std::size_t comma = sentence.find(',');
    if (comma == std::string_view::npos) return {};
    sentence.remove_prefix(comma + 1);
  }
  return sentence.substr(0, sentence.find(','));
}

}  // namespace

std::optional<int> GpsdSystemId(std::string_view talker, std::int32_t prn) {
  // gpsd's numbering: 0 GPS, 1 SBAS, 2 Galileo, 3 BeiDou, 5 QZSS, 6 GLONASS, 7 NavIC.
  if (talker == "GP") return prn >= 33 && prn <= 64 ? 1 : 0;
  if (talker == "GL") return 6;
  if (talker == "GA") return 2;
  if (talker == "GB" || talker == "BD") return 3;
  if (talker == "GQ" || talker == "QZ") return 5;
  if (talker == "GI") return 7;
  return std::nullopt;
}

TGpsdReport::TGpsdReport(TTavGPSReceiverX& receiver, TJsonWriter& json,
                         std::function<void()> lineWritten)
    : Receiver_(receiver), Json_(json), LineWritten_(std::move(lineWritten)) {
  Receiver_.OnSatellitesReceive = [this](TTavGPSReceiverX&) { WriteSky(); };
}

void TGpsdReport::Take(std::string_view sentence) {
  // Only a sentence the component decodes starts an epoch: another talker's time is not its.
  if (const std::optional<double> time = SentenceTime(sentence);
      time && Receiver_.IsSentenceAccepted(sentence)) {
    if (Epoch_ && *Epoch_ != *time) WriteTpv();
    Epoch_ = time;
  }
  if (Receiver_.IsSentenceAccepted(sentence)) NoteMotion(sentence);
  Line_.assign(sentence);
  Line_ += "\r\n";
  Receiver_.ProcessReceived(Line_);
}

void TGpsdReport::NoteMotion(std::string_view sentence) {
  if (sentence.size() < 6) return;
  const std::string_view type = sentence.substr(3, 3);
  std::size_t speed = 0, track = 0;
  if (type == "RMC") {
    speed = 7;
    track = 8;
  } else if (type == "VTG") {
    speed = 5;
    track = 1;
  } else {
    return;
  }
  if (!Field(sentence, speed).empty()) EpochSpeed_ = true;
  if (!Field(sentence, track).empty()) EpochTrack_ = true;
}

void TGpsdReport::Finish() {
  if (Epoch_) WriteTpv();
  Epoch_.reset();
}

void TGpsdReport::WriteTpv() {
  const TGPSPosition& p = Receiver_.Position();
  const int mode = p.Fix == 0 ? 1 : p.Mode2 == 2 ? 2 : 3;
  TJsonPiece line(Json_);
  line.Text(R"({"class":"TPV","mode":)");
  line.Integer(mode);
  // A time without a date (no RMC or ZDA yet) is no time gpsd would report.
  char utc[kUtcTextRoom];
  if (const char* end = UtcTextAt(utc, Receiver_.GetUTCDateTime()); end && p.Year > 1900) {
    line.Text(R"(,"time":)");
    line.PlainString(std::string_view(utc, static_cast<std::size_t>(end - utc)));
  }
  if (mode >= 2) {
    line.Text(R"(,"lat":)");
    line.Number(Receiver_.GetLatitudeAsDecimalDegrees());
    line.Text(R"(,"lon":)");
    line.Number(Receiver_.GetLongitudeAsDecimalDegrees());
    if (mode == 3) {
      line.Text(R"(,"altMSL":)");
      line.Number(p.Altitude);
    }
    // GST's 1-sigma errors, once a GST has given them (the component holds -1 before); the
    // tests are written so that a NaN is written (as null), as it always was.
    if (const double epx = Receiver_.GetLongitudeError(); !(epx < 0)) {
      line.Text(R"(,"epx":)");
      line.Number(epx);
    }
    if (const double epy = Receiver_.GetLatitudeError(); !(epy < 0)) {
      line.Text(R"(,"epy":)");
      line.Number(epy);
    }
    if (const double epv = mode == 3 ? Receiver_.GetAltitudeError() : -1; !(epv < 0)) {
      line.Text(R"(,"epv":)");
      line.Number(epv);
    }
    if (EpochSpeed_) {
      line.Text(R"(,"speed":)");
      line.Number(p.SpeedKnots * MetresPerSecondPerKnot);
    }
    if (EpochTrack_) {
      line.Text(R"(,"track":)");
      line.Number(p.Heading);
    }
  }
  EpochSpeed_ = EpochTrack_ = false;
  line.Text("}");
  line.EndLine();
  LineWritten_();
}

void TGpsdReport::WriteSky() {
  const TGPSPosition& p = Receiver_.Position();
  TJsonPiece line(Json_);
  line.Text(R"({"class":"SKY")");
  // 0 is the component's "no GSA yet" (a NaN is written, as null).
  if (!(p.HDOP <= 0)) {
    line.Text(R"(,"hdop":)");
    line.Number(p.HDOP);
  }
  if (!(p.VDOP <= 0)) {
    line.Text(R"(,"vdop":)");
    line.Number(p.VDOP);
  }
  if (!(p.PDOP <= 0)) {
    line.Text(R"(,"pdop":)");
    line.Number(p.PDOP);
  }
  // As gpsd lists them: one entry per signal of a satellite.
  std::int64_t entries = 0, used = 0;
  for (const TSatellite* s : p.Satellites) {
    const std::size_t signals = std::max<std::size_t>(1, s->SignalCount());
    entries += static_cast<std::int64_t>(signals);
    if (s->Used) used += static_cast<std::int64_t>(signals);
  }
  line.Text(R"(,"nSat":)");
  line.Integer(entries);
  line.Text(R"(,"uSat":)");
  line.Integer(used);
  line.Text(R"(,"satellites":[)");
  bool first = true;
  for (const TSatellite* s : p.Satellites) {
    const bool known = s->System != gsUnknown && s->SatelliteNumber > 0;
    const std::optional<int> system =
        known ? GpsdSystemOf(s->System) : GpsdSystemId(s->TalkerId(), s->PseudoRandomCode);
    const std::size_t signals = s->SignalCount();
    for (std::size_t i = 0; i < std::max<std::size_t>(1, signals); ++i) {
      const TSignal signal = signals > 0 ? s->SignalAt(i) : TSignal{0, s->SignalToNoiseRatio};
      line.Room();
      if (!first) line.Text(",");
      first = false;
      line.Text(R"({"PRN":)");
      line.Integer(known ? GpsdPrn(*s) : s->PseudoRandomCode);
      if (system) {
        line.Text(R"(,"gnssid":)");
        line.Integer(*system);
      }
      if (known) {
        line.Text(R"(,"svid":)");
        line.Integer(s->SatelliteNumber);
      }
      if (const auto sigid = GpsdSignal(s->System, signal.SignalId)) {
        line.Text(R"(,"sigid":)");
        line.Integer(*sigid);
      }
      // gpsd writes them as numbers with a fraction: 62.0.
      line.Text(R"(,"el":)");
      line.WholeNumber(s->Elevation);
      line.Text(R"(,"az":)");
      line.WholeNumber(s->Azimuth);
      line.Text(R"(,"ss":)");
      line.WholeNumber(signal.SignalToNoiseRatio);
      if (s->Used) line.Text(R"(,"used":true})");
      else line.Text(R"(,"used":false})");
    }
  }
  line.Room();
  line.Text("]}");
  line.EndLine();
  LineWritten_();
}

}  // namespace tavgps::tool
