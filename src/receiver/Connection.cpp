// Open and Close, and the poll timer's calls back into the component.
#include <algorithm>

#include "base/RaiseEvent.h"
#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

// Host calls from inside OnConnect, OnDisconnect or a poll's events run at once; only freeing
// a poll timer whose operation is still on the stack waits until that operation returns.
void TTavGPSReceiverX::Open() {
  CancelReconnect();
  ConnectFailed_ = false;
  // A connection whose OnDisconnect is running is on its way out, whatever port it has: an Open
  // from that handler lets it go now and connects, and the release it interrupted then finds
  // nothing left to close.
  const bool leaving = Claim_.Owner != nullptr && Claim_.Owner->Disconnecting();
  // A network source is connected whatever Port is (spNone included).
  const bool open = Source_.empty() ? StringToCommPort(PortName_) == Claim_.ConnectedPort
                                    : PollTimer_ != nullptr && PollTimer_->Connected();
  if (!leaving && open) return;
  if (leaving) Claim_.Owner->ReleaseDevice();
  // The connection in use, or the one an OnConnect handler is being told of, goes first.
  if (PollTimer_ || (BuildingTimer_ != nullptr && !BuildingTimer_->Released())) {
    Close();
    // An OnDisconnect handler that opened a port itself has the last word.
    if (PollTimer_) return;
  }
  IComThreadOwner& owner = *this;
  auto timer = std::make_unique<TComThread>(owner);
  TComThread* const outer = BuildingTimer_;
  BuildingTimer_ = timer.get();
  try {
    timer->Create();
  } catch (...) {
    BuildingTimer_ = outer;
    throw;
  }
  BuildingTimer_ = outer;
  // Closed or replaced by an OnConnect handler: that outcome stands.
  if (timer->Released()) return;
  if (!timer->Connected()) {
    LastErrorText_ = Services_.Serial->LastErrorText();
    ConnectFailed_ = true;
    if (NetworkSource_)
      throw EReceiverError("Cannot connect to " + Source_ + " (" + NetworkSource_->Where() +
                           "): " + LastErrorText_ + ".");
    throw EReceiverError("Cannot connect to " + PortName_ + ".");
  }
  LastErrorText_.clear();
  PortLost_ = false;
  PollTimer_ = std::move(timer);
}

void TTavGPSReceiverX::Close() {
  CancelReconnect();
  PortLost_ = false;
  if (PollTimer_) {
    std::unique_ptr<TComThread> timer = std::move(PollTimer_);
    timer->Release();
    if (timer->Polling()) RetiredTimers_.push_back(std::move(timer));
    return;
  }
  if (BuildingTimer_ != nullptr && !BuildingTimer_->Released()) {
    BuildingTimer_->Release();
    return;
  }
  Claim_.ConnectedPort = spNone;
}

void TTavGPSReceiverX::ConnectionLost(const std::string& reason) {
  LastErrorText_ = reason;
  // A network peer's sentence cut by the loss never ends; the next connection's first sentence
  // must not be taken as its end.
  if (NetworkSource_) PendingData_.clear();
  Close();
  // Unless an OnDisconnect handler connected or closed again.
  if (PollTimer_ || Reconnecting_) return;
  PortLost_ = true;
  if (AutoReconnect_ && NetworkSource_ && NetworkSource_->Kind != TSourceKind::Udp)
    ScheduleReconnect(FirstReconnectDelayMs);
}

void TTavGPSReceiverX::SetPromptDelivery(bool value) {
  PromptDelivery_ = value;
  if (PollTimer_) PollTimer_->SetPromptDelivery(value);
}

// The line's fastest speed, 921,600 baud, brings 92,160 bytes a second.
std::size_t TTavGPSReceiverX::PollBufferBytes() const {
  if (ReceiveBufferBytes_ > 0) return ReceiveBufferBytes_;
  constexpr std::size_t BytesPerSecond = 92160;
  constexpr std::size_t Least = 64 * 1024;
  constexpr std::size_t Most = 64 * 1024 * 1024;
  const std::size_t delay = Delay_ > 0 ? static_cast<std::size_t>(Delay_) : 0;
  const std::size_t forTwoDelays = std::min(Most, 2 * delay * BytesPerSecond / 1000);
  return std::max(Least, forTwoDelays);
}

ISerialDevice* TTavGPSReceiverX::DeviceInUse() const {
  if (PollTimer_) return PollTimer_->ComHandle();
  if (Claim_.Owner != nullptr && Claim_.Owner->Disconnecting()) return Claim_.Owner->ComHandle();
  return nullptr;
}

void TTavGPSReceiverX::RaiseConnect(TCommPort port) {
  const THandlerScope scope(HandlerDepth_);
  RaiseEvent(OnConnect, *this, port);
}

void TTavGPSReceiverX::RaiseDisconnect(TCommPort port) {
  const THandlerScope scope(HandlerDepth_);
  RaiseEvent(OnDisconnect, *this, port);
}

void TTavGPSReceiverX::RaiseReceive() {
  const THandlerScope scope(HandlerDepth_);
  RaiseEvent(OnReceive, *this);
}

void TTavGPSReceiverX::ChunkReceived(const std::string& chunk) {
  RawData_ = chunk;
  ProcessReceived(chunk);
}

void TTavGPSReceiverX::PollReturnedReleased(TComThread* timer) {
  auto it = std::find_if(RetiredTimers_.begin(), RetiredTimers_.end(),
                         [timer](const std::unique_ptr<TComThread>& t) { return t.get() == timer; });
  if (it != RetiredTimers_.end()) RetiredTimers_.erase(it);
}

}  // namespace tavgps
