#pragma once
// The state of the sentence log as the host sees it, and the event that reports a failure.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "base/EventSlot.h"

namespace tavgps {

class TTavGPSReceiverX;

// The numeric values are part of the automation contract.
enum TLogState : std::uint8_t {
  lsOff = 0,      // NMEALog is off
  lsWriting = 1,  // logging, and the last record tried (if any) was written
  lsFailing = 2,  // logging, and the last record tried could not be written
};

using TLogErrorEvent = TEventSlot<void(TTavGPSReceiverX& Sender, std::string Message)>;

// A failure episode runs from a record that could not be written to the next one that is, or
// to logging being switched off. It is reported once, with the message of its first failure,
// even when it has ended by the time the report is taken.
class TLogHealth {
 public:
  bool Failing() const { return !LastError_.empty(); }
  const std::string& LastError() const { return LastError_; }
  void Written() { LastError_.clear(); }
  void Failed(std::string message) {
    if (!Failing()) Report_ = message;
    LastError_ = std::move(message);
  }
  void SwitchedOff() {
    LastError_.clear();
    Report_.reset();
  }
  bool HasReport() const { return Report_.has_value(); }
  // The message of an episode that began since the last call, once.
  std::optional<std::string> TakeReport() { return std::exchange(Report_, std::nullopt); }

 private:
  std::string LastError_;
  std::optional<std::string> Report_;
};

}  // namespace tavgps
