// The sentence log "NMEA.log" beside the host executable, and its health as the host sees it.
#include <optional>
#include <string>
#include <utility>

#include "base/RaiseEvent.h"
#include "base/ReceiverError.h"
#include "nmea/LogLine.h"
#include "receiver/LogFile.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

void TTavGPSReceiverX::WriteLog(std::string_view sentence) {
  IEnvironment& environment = *Services_.Environment;
  const std::string path = environment.ExecutableDirectory() + "NMEA.log";
  // Opened and closed per record, so every record is in the file once it is written.
  const TLogWrite write = AppendLogRecord(
      path, LogLine(environment.LocalDateText(), environment.LocalTimeText(), sentence));
  if (write.Written) {
    LogHealth_.Written();
    return;
  }
  LogHealth_.Failed("Cannot write to " + path + ": " + write.Reason + ".");
  throw EReceiverError("Cannot write to " + path + ".");
}

void TTavGPSReceiverX::SetNMEALog(bool value) {
  NMEALog_ = value;
  // Switched on again, a log that still fails is a new episode, reported anew.
  if (!value) LogHealth_.SwitchedOff();
}

TLogState TTavGPSReceiverX::LogState() const {
  if (!NMEALog_) return lsOff;
  return LogHealth_.Failing() ? lsFailing : lsWriting;
}

std::string TTavGPSReceiverX::LogLastError() const {
  return NMEALog_ ? LogHealth_.LastError() : std::string();
}

bool TTavGPSReceiverX::ReportLogFailure() {
  if (!LogHealth_.HasReport()) return true;  // every chunk asks
  std::optional<std::string> message = LogHealth_.TakeReport();
  if (!message) return true;
  const TLiveFrame alive(LiveFrames_);
  try {
    RaiseEvent(OnLogError, *this, std::move(*message));
  } catch (...) {
    // The host's handler must not break the stream, as with every event of received data.
  }
  return !alive.Destroyed();
}

}  // namespace tavgps
