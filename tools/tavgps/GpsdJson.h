#pragma once
// A recording as gpsd reports it (its JSON protocol's TPV and SKY objects), one object a line,
// for what reads gpsd's output: a TPV for every epoch (the sentences that share one UTC time)
// once it has ended, and a SKY whenever the component completes a satellite cycle. A field the
// input did not give is left out, as gpsd does, rather than written as 0.
//
// epx, epy and epv are the last GST's 1-sigma longitude, latitude and altitude errors (gpsd
// 3.22 itself fills them from GBS, not GST). A SKY lists one entry per signal of a satellite,
// as gpsd does: gnssid from its system, svid its number within it, PRN in gpsd's numbering
// (GLONASS 65-96, Galileo 301-, BeiDou 401-, QZSS 193-, SBAS 33-64), sigid in gpsd's (u-blox)
// numbering for the signals checked against gpsdecode (GPS L2 CL, GLONASS G2, Galileo E5b) and
// left out for the first signal of a system (gpsd's 0) and for one not in that table. A
// satellite whose system the component does not know keeps the number as received and a
// gnssid from its talker.
#include <functional>
#include <optional>
#include <string_view>

#include "receiver/TavGPSReceiverX.h"
#include "tavgps/JsonWriter.h"

namespace tavgps::tool {

class TGpsdReport {
 public:
  // Binds the component's OnSatellitesReceive; lineWritten runs after every object.
  TGpsdReport(TTavGPSReceiverX& receiver, TJsonWriter& json, std::function<void()> lineWritten);
  // One framed sentence, without its line end: decoded after the epoch it ends is reported.
  void Take(std::string_view sentence);
  // Reports the last epoch.
  void Finish();

 private:
  void WriteTpv();
  void WriteSky();
  TTavGPSReceiverX& Receiver_;
  TJsonWriter& Json_;
  std::function<void()> LineWritten_;
  // Notes whether the sentence gave a speed and a track: the component holds 0 for neither.
  void NoteMotion(std::string_view sentence);
  std::optional<double> Epoch_;  // the time of the epoch being read
  bool EpochSpeed_ = false, EpochTrack_ = false;  // given in the epoch being read
  std::string Line_;             // the sentence as the component is given it
};

// gpsd's gnssid for a satellite of this GSV talker and number; nothing when the talker does not
// tell the system.
std::optional<int> GpsdSystemId(std::string_view talker, std::int32_t prn);

}  // namespace tavgps::tool
