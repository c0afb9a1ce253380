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

namespace {
// How often the owning thread looks whether an attempt under way has finished.
constexpr std::uint32_t AttemptCheckMs = 20;
}  // namespace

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

// A connected device the attempt still holds is closed with it.
void TTavGPSReceiverX::CancelReconnect() {
  Reconnecting_ = false;
  if (ReconnectTimer_) ReconnectTimer_->SetEnabled(false);
  Attempt_.reset();
}

// The delay over, an attempt starts; the ticks after it only look whether it has finished.
void TTavGPSReceiverX::ReconnectTick() {
  if (!Attempt_) {
    Attempt_ = std::make_unique<TReconnectAttempt>(*Services_.Serial, PollSourceName());
    ReconnectTimer_->SetInterval(AttemptCheckMs);
    Reconnecting_ = ReconnectTimer_->SetEnabled(true);
    return;
  }
  if (Attempt_->Finished()) FinishReconnect();
}

// Open installs the device and raises OnConnect. Only a source that could not be reached is
// tried again: an OnConnect handler that failed or closed has the last word.
void TTavGPSReceiverX::FinishReconnect() {
  const std::uint32_t delay = ReconnectDelayMs_;
  std::string error;
  ReadyDevice_ = Attempt_->TakeDevice(error);
  Attempt_.reset();
  if (ReadyDevice_) {
    // A host may let this component go from the OnConnect of the attempt.
    const std::weak_ptr<const void> alive = Lifetime_;
    try {
      Open();
    } catch (...) {
    }
    if (alive.expired()) return;
    ReadyDevice_.reset();
    if (PollTimer_ || !ConnectFailed_) return;
  } else {
    LastErrorText_ = error;
    ConnectFailed_ = true;
  }
  PortLost_ = true;
  ScheduleReconnect(std::min(delay * 2, LongestReconnectDelayMs));
}

}  // namespace tavgps
