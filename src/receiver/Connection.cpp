// Open and Close, and the poll timer's calls back into the component.
#include <algorithm>
#include <string>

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
    if (!CloseConnection()) return;
    // An OnDisconnect handler that opened a port itself has the last word.
    if (PollTimer_) return;
  }
  IComThreadOwner& owner = *this;
  auto timer = std::make_unique<TComThread>(owner);
  TComThread* const outer = BuildingTimer_;
  BuildingTimer_ = timer.get();
  // A host may let this component go from OnConnect (or from the OnDisconnect of a failed
  // connect): nothing of it is touched then.
  const std::weak_ptr<const void> alive = Lifetime_;
  try {
    timer->Create();
  } catch (...) {
    if (!alive.expired()) BuildingTimer_ = outer;
    throw;
  }
  if (alive.expired()) return;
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
  static_cast<void>(CloseConnection());
}

bool TTavGPSReceiverX::CloseConnection() {
  PortLost_ = false;
  TLiveFrame::MarkClosed(LiveFrames_);
  if (PollTimer_) {
    std::unique_ptr<TComThread> timer = std::move(PollTimer_);
    // An OnDisconnect handler that destroyed this component leaves nothing here to touch.
    if (!timer->Release()) return false;
    if (timer->Polling()) RetiredTimers_.push_back(std::move(timer));
    return true;
  }
  if (BuildingTimer_ != nullptr && !BuildingTimer_->Released()) return BuildingTimer_->Release();
  Claim_.ConnectedPort = spNone;
  return true;
}

bool TTavGPSReceiverX::ConnectionLost(const std::string& reason) {
  LastErrorText_ = reason;
  // A network peer's sentence cut by the loss never ends; the next connection's first sentence
  // must not be taken as its end.
  if (NetworkSource_) Framer_.clear();
  if (!CloseConnection()) return false;
  // Unless an OnDisconnect handler connected or closed again.
  if (PollTimer_ || Reconnecting_) return true;
  PortLost_ = true;
  if (AutoReconnect_ && NetworkSource_ && NetworkSource_->Kind != TSourceKind::Udp)
    ScheduleReconnect(FirstReconnectDelayMs);
  return true;
}

void TTavGPSReceiverX::SetPromptDelivery(bool value) {
  PromptDelivery_ = value;
  if (PollTimer_) PollTimer_->SetPromptDelivery(value);
}

// About twelve minutes of the line's fastest speed: far more than a poll can fall behind.
void TTavGPSReceiverX::SetReceiveBufferBytes(std::uint32_t value) {
  if (value > MaxReceiveBufferBytes)
    throw EReceiverError("ReceiveBufferBytes cannot exceed " +
                         std::to_string(MaxReceiveBufferBytes) + " bytes (64 MiB).");
  ReceiveBufferBytes_ = value;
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

// A host may destroy the component from OnConnect or OnDisconnect: the handler count is then
// gone with it.
void TTavGPSReceiverX::RaiseConnectionEvent(const TConnectEvent& event, TCommPort port) {
  const std::weak_ptr<const void> alive = Lifetime_;
  ++HandlerDepth_;
  try {
    RaiseEvent(event, *this, port);
  } catch (...) {
    if (!alive.expired()) --HandlerDepth_;
    throw;
  }
  if (!alive.expired()) --HandlerDepth_;
}

void TTavGPSReceiverX::RaiseConnect(TCommPort port) { RaiseConnectionEvent(OnConnect, port); }

void TTavGPSReceiverX::RaiseDisconnect(TCommPort port) {
  RaiseConnectionEvent(OnDisconnect, port);
}

bool TTavGPSReceiverX::RaiseReceive() {
  const TLiveFrame alive(LiveFrames_);
  ++HandlerDepth_;
  try {
    RaiseEvent(OnReceive, *this);
  } catch (...) {
    if (alive.Destroyed()) return false;
    --HandlerDepth_;
    throw;
  }
  if (alive.Destroyed()) return false;
  --HandlerDepth_;
  return true;
}

bool TTavGPSReceiverX::ChunkReceived(const std::string& chunk) {
  RawData_ = chunk;
  return DeliverChunk(chunk);
}

void TTavGPSReceiverX::PollReturnedReleased(TComThread* timer) {
  auto it = std::find_if(RetiredTimers_.begin(), RetiredTimers_.end(),
                         [timer](const std::unique_ptr<TComThread>& t) { return t.get() == timer; });
  if (it != RetiredTimers_.end()) RetiredTimers_.erase(it);
}

}  // namespace tavgps
