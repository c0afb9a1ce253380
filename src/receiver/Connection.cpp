// Open and Close, and the poll timer's calls back into the component.
#include <algorithm>

#include "base/RaiseEvent.h"
#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {

// Host calls from inside OnConnect, OnDisconnect or a poll's events run at once; only freeing
// a poll timer whose operation is still on the stack waits until that operation returns.
void TTavGPSReceiverX::Open() {
  if (StringToCommPort(PortName_) == Claim_.ConnectedPort) return;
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
    throw EReceiverError("Cannot connect to " + PortName_ + ".");
  }
  LastErrorText_.clear();
  PollTimer_ = std::move(timer);
}

void TTavGPSReceiverX::Close() {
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
