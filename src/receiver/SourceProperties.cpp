// The network source and reconnecting a lost one.
#include <algorithm>

#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

void TTavGPSReceiverX::SetSource(std::string_view value) {
  if (value.empty()) {
    Source_.clear();
    NetworkSource_.reset();
    return;
  }
  std::string error;
  std::optional<TNetworkSource> source = ParseNetworkSource(value, &error);
  if (!source) throw EReceiverError(error);
  Source_.assign(value);
  NetworkSource_ = std::move(source);
}

// Turning it off also stops the attempts under way; turning it on does not start any for a
// loss that came before.
void TTavGPSReceiverX::SetAutoReconnect(bool value) {
  AutoReconnect_ = value;
  if (!value) CancelReconnect();
}

void TTavGPSReceiverX::ScheduleReconnect(std::uint32_t delayMs) {
  if (!ReconnectTimer_) {
    ReconnectTimer_ = Services_.Timers->CreateTimer();
    if (!ReconnectTimer_) return;
    ReconnectTimer_->SetHandler([this] { ReconnectTick(); });
  }
  ReconnectDelayMs_ = delayMs;
  ReconnectTimer_->SetInterval(delayMs);
  Reconnecting_ = ReconnectTimer_->SetEnabled(true);
}

void TTavGPSReceiverX::CancelReconnect() {
  Reconnecting_ = false;
  if (ReconnectTimer_) ReconnectTimer_->SetEnabled(false);
}

// Open raises OnConnect when the source is back. Only a source that could not be reached is
// tried again: an OnConnect handler that failed or closed has the last word.
void TTavGPSReceiverX::ReconnectTick() {
  const std::uint32_t delay = ReconnectDelayMs_;
  // A host may let this component go from the OnConnect of the attempt.
  const std::weak_ptr<const void> alive = Lifetime_;
  try {
    Open();
  } catch (...) {
  }
  if (alive.expired() || PollTimer_ || !ConnectFailed_) return;
  PortLost_ = true;
  ScheduleReconnect(std::min(delay * 2, LongestReconnectDelayMs));
}

}  // namespace tavgps
