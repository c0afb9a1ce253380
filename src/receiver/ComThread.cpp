#include "receiver/ComThread.h"

#include <algorithm>
#include <string>

#include "base/ReceiverError.h"
#include "serial/PortNames.h"

namespace tavgps {
namespace {
constexpr std::uint32_t QueueSize = 4096;
constexpr std::uint32_t TimeoutMs = 5000;
}  // namespace

TComThread::TComThread(IComThreadOwner& owner) : Owner_(owner) {}

TComThread::~TComThread() { Release(); }

void TComThread::Create() {
  TPortClaim& claim = Owner_.PortClaim();
  Timer_ = Owner_.PollServices().Timers->CreateTimer();
  claim.ConnectedPort = spNone;
  claim.Owner = this;
  const std::string& portName = Owner_.PollPortName();
  try {
    ComHandle_ = Owner_.PollOpenedDevice();
    if (!ComHandle_) ComHandle_ = Owner_.PollServices().Serial->Open(Owner_.PollSourceName());
  } catch (...) {
    ComHandle_.reset();
  }
  if (!ComHandle_) return;
  try {
    Owner_.ConfigurePolledLine(*ComHandle_);
  } catch (...) {
    Release();
    throw;
  }
  ComHandle_->SetupComm(QueueSize, QueueSize);
  ComHandle_->SetCommTimeouts({TimeoutMs, TimeoutMs, TimeoutMs, TimeoutMs, TimeoutMs});
  // A device that cannot read continuously is polled from its driver's queue, as before.
  Streaming_ = ComHandle_->StartReader(Owner_.PollBufferBytes());
  claim.ConnectedPort = CommPortFromName(portName);
  // A negative Delay polls as little as 0 does: never.
  const std::int32_t delay = Owner_.PollDelay();
  bool armed = false;
  if (Timer_) {
    Timer_->SetInterval(delay > 0 ? static_cast<std::uint32_t>(delay) : 0u);
    Timer_->SetHandler([this] { OnTimer(); });
    armed = Timer_->SetEnabled(true);
  }
  if (!armed) {
    Release();
    throw EReceiverError("Not enough timers available.");
  }
  Connected_ = true;
  SetPromptDelivery(Owner_.PollPromptDelivery());
  try {
    Owner_.RaiseConnect(claim.ConnectedPort);
  } catch (...) {
    Release();
    throw;
  }
}

bool TComThread::Release() {
  if (Released_) return true;
  Released_ = true;
  TPortClaim& claim = Owner_.PortClaim();
  if (Timer_) Timer_->SetEnabled(false);
  if (ComHandle_) ComHandle_->SetArrivalNotice({});
  // A connection that a handler opened meanwhile owns the port state; it is not ours to clear.
  if (claim.Owner == this && claim.ConnectedPort != spNone) {
    const std::weak_ptr<const void> owner = Owner_.PollLifetime();
    Disconnecting_ = true;
    try {
      Owner_.RaiseDisconnect(claim.ConnectedPort);
    } catch (...) {
      // The release completes whatever the host's handler did.
    }
    Disconnecting_ = false;
    if (owner.expired()) {
      CloseDevice();
      return false;
    }
  }
  ReleaseDevice();
  return true;
}

void TComThread::CloseDevice() {
  if (!ComHandle_) return;
  ComHandle_->Purge();
  ComHandle_->Close();
  ComHandle_.reset();
}

void TComThread::ReleaseDevice() {
  CloseDevice();
  TPortClaim& claim = Owner_.PortClaim();
  if (claim.Owner == this) {
    claim.ConnectedPort = spNone;
    claim.Owner = nullptr;
  }
}

bool TComThread::PollPort() {
  Timer_->SetEnabled(false);
  Polling_ = true;
  try {
    // Told before the bytes that survived, so that OnReceive sees the count.
    if (ComHandle_) {
      const std::uint64_t dropped = ComHandle_->DroppedBytes();
      if (dropped > DroppedSeen_) {
        Owner_.BytesDropped(dropped - DroppedSeen_);
        DroppedSeen_ = dropped;
      }
    }
    // A failed status query gives no count to size a read with.
    const std::optional<std::uint32_t> waiting = ComHandle_ ? ComHandle_->BytesWaiting()
                                                            : std::nullopt;
    if (waiting && *waiting > 0) {
      // A local chunk: a nested poll of another connection may replace RawData meanwhile.
      std::string chunk(*waiting, '\0');
      const std::uint32_t read =
          ComHandle_->Read(reinterpret_cast<std::uint8_t*>(chunk.data()), *waiting);
      if (read > 0) {
        chunk.resize(std::min(read, *waiting));
        // Bytes dropped before this chunk leave a sentence begun before them unfinished; its
        // tail after the gap would complete it into one that was never sent.
        const std::uint64_t droppedBefore = ComHandle_->DroppedBeforeLastRead();
        if (droppedBefore > DroppedSeen_) {
          Owner_.BytesDropped(droppedBefore - DroppedSeen_);
          DroppedSeen_ = droppedBefore;
        }
        if (droppedBefore > GapSeen_) {
          GapSeen_ = droppedBefore;
          Owner_.InputGap();
        }
        if (!Owner_.ChunkReceived(chunk)) return false;
        if (!Released_ && !Owner_.RaiseReceive()) return false;
      }
    }
    // Only once the last bytes it delivered are handled.
    if (!Released_ && ComHandle_ && ComHandle_->Lost() &&
        ComHandle_->BytesWaiting().value_or(0) == 0 &&
        !Owner_.ConnectionLost(ComHandle_->LastErrorText()))
      return false;
  } catch (...) {
    // An error of the host's OnReceive handler ends this poll only; polling goes on.
  }
  Polling_ = false;
  if (!Released_ && !Suspended_) Timer_->SetEnabled(true);
  return true;
}

void TComThread::SetPromptDelivery(bool prompt) {
  if (!ComHandle_ || !Streaming_ || Released_) return;
  ITimer* const timer = Timer_.get();
  if (prompt && timer != nullptr)
    ComHandle_->SetArrivalNotice([timer] { timer->Trigger(); });
  else
    ComHandle_->SetArrivalNotice({});
}

void TComThread::Suspend(bool suspended) {
  Suspended_ = suspended;
  if (Timer_ && !Released_) Timer_->SetEnabled(!suspended);
}

void TComThread::OnTimer() {
  if (!PollPort()) return;
  // A Close from inside the poll deferred freeing this object until now; nothing of it is
  // touched after this call.
  if (Released_) Owner_.PollReturnedReleased(this);
}

}  // namespace tavgps
