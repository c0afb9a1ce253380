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
  Json_.BeginObject();
  Json_.Key("class");
  Json_.String("TPV");
  Json_.Key("mode");
  Json_.Integer(mode);
  // A time without a date (no RMC or ZDA yet) is no time gpsd would report.
  if (const auto utc = UtcText(Receiver_.GetUTCDateTime()); utc && p.Year > 1900) {
    Json_.Key("time");
    Json_.String(*utc);
  }
  if (mode >= 2) {
    Json_.Key("lat");
    Json_.Number(Receiver_.GetLatitudeAsDecimalDegrees());
    Json_.Key("lon");
    Json_.Number(Receiver_.GetLongitudeAsDecimalDegrees());
    if (mode == 3) {
      Json_.Key("altMSL");
      Json_.Number(p.Altitude);
    }
    // GST's 1-sigma errors, once a GST has given them (the component holds -1 before).
    const std::pair<const char*, double> errors[] = {
        {"epx", Receiver_.GetLongitudeError()},
        {"epy", Receiver_.GetLatitudeError()},
        {"epv", mode == 3 ? Receiver_.GetAltitudeError() : -1}};
    for (const auto& [name, value] : errors) {
      if (value < 0) continue;
      Json_.Key(name);
      Json_.Number(value);
    }
    if (EpochSpeed_) {
      Json_.Key("speed");
      Json_.Number(p.SpeedKnots * MetresPerSecondPerKnot);
    }
    if (EpochTrack_) {
      Json_.Key("track");
      Json_.Number(p.Heading);
    }
  }
  EpochSpeed_ = EpochTrack_ = false;
  Json_.EndObject();
  Json_.EndLine();
  LineWritten_();
}

void TGpsdReport::WriteSky() {
  const TGPSPosition& p = Receiver_.Position();
  Json_.BeginObject();
  Json_.Key("class");
  Json_.String("SKY");
  // 0 is the component's "no GSA yet".
  const std::pair<const char*, double> dops[] = {
      {"hdop", p.HDOP}, {"vdop", p.VDOP}, {"pdop", p.PDOP}};
  for (const auto& [name, value] : dops) {
    if (value <= 0) continue;
    Json_.Key(name);
    Json_.Number(value);
  }
  // As gpsd lists them: one entry per signal of a satellite.
  std::int64_t entries = 0, used = 0;
  for (const TSatellite* s : p.Satellites) {
    const std::size_t signals = std::max<std::size_t>(1, s->SignalCount());
    entries += static_cast<std::int64_t>(signals);
    if (s->Used) used += static_cast<std::int64_t>(signals);
  }
  Json_.Key("nSat");
  Json_.Integer(entries);
  Json_.Key("uSat");
  Json_.Integer(used);
  Json_.Key("satellites");
  Json_.BeginArray();
  for (const TSatellite* s : p.Satellites) {
    const bool known = s->System != gsUnknown && s->SatelliteNumber > 0;
    const std::optional<int> system =
        known ? GpsdSystemOf(s->System) : GpsdSystemId(s->TalkerId(), s->PseudoRandomCode);
    const std::size_t signals = s->SignalCount();
    for (std::size_t i = 0; i < std::max<std::size_t>(1, signals); ++i) {
      const TSignal signal = signals > 0 ? s->SignalAt(i) : TSignal{0, s->SignalToNoiseRatio};
      Json_.BeginObject();
      Json_.Key("PRN");
      Json_.Integer(known ? GpsdPrn(*s) : s->PseudoRandomCode);
      if (system) {
        Json_.Key("gnssid");
        Json_.Integer(*system);
      }
      if (known) {
        Json_.Key("svid");
        Json_.Integer(s->SatelliteNumber);
      }
      if (const auto sigid = GpsdSignal(s->System, signal.SignalId)) {
        Json_.Key("sigid");
        Json_.Integer(*sigid);
      }
      Json_.Key("el");
      Json_.Number(s->Elevation);
      Json_.Key("az");
      Json_.Number(s->Azimuth);
      Json_.Key("ss");
      Json_.Number(signal.SignalToNoiseRatio);
      Json_.Key("used");
      Json_.Boolean(s->Used);
      Json_.EndObject();
    }
  }
  Json_.EndArray();
  Json_.EndObject();
  Json_.EndLine();
  LineWritten_();
}

}  // namespace tavgps::tool
