#include "serial/ComThread.h"

#include <algorithm>
#include <string>

#include "receiver/RaiseEvent.h"
#include "receiver/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {
constexpr std::uint32_t QueueSize = 4096;
constexpr std::uint32_t TimeoutMs = 5000;
}  // namespace

TComThread::TComThread(TTavGPSReceiverX& receiver) : Receiver_(receiver) {}

TComThread::~TComThread() { Release(); }

void TComThread::Create() {
  TTavGPSReceiverX& r = Receiver_;
  Timer_ = r.Services().Timers->CreateTimer();
  r.ConnectedPort_ = spNone;
  r.PortOwner_ = this;
  try {
    ComHandle_ = r.Services().Serial->Open(r.PortName_);
  } catch (...) {
    ComHandle_.reset();
  }
  if (!ComHandle_) return;
  try {
    r.ConfigureLine(ComHandle_.get());
  } catch (...) {
    Release();
    throw;
  }
  ComHandle_->SetupComm(QueueSize, QueueSize);
  ComHandle_->SetCommTimeouts({TimeoutMs, TimeoutMs, TimeoutMs, TimeoutMs, TimeoutMs});
  r.ConnectedPort_ = TTavGPSReceiverX::StringToCommPort(r.PortName_);
  // A negative Delay polls as little as 0 does: never.
  const std::int32_t delay = r.Delay_;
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
  if (r.OnConnect) {
    try {
      RaiseEvent(r.OnConnect, r, r.ConnectedPort_);
    } catch (...) {
      Release();
      throw;
    }
  }
}

void TComThread::Release() {
  if (Released_) return;
  Released_ = true;
  TTavGPSReceiverX& r = Receiver_;
  if (Timer_) Timer_->SetEnabled(false);
  // A connection that a handler opened meanwhile owns the port state; it is not ours to clear.
  const bool ownsPort = r.PortOwner_ == this;
  if (ownsPort && r.ConnectedPort_ != spNone && r.OnDisconnect) {
    Disconnecting_ = true;
    try {
      RaiseEvent(r.OnDisconnect, r, r.ConnectedPort_);
    } catch (...) {
      // The release completes whatever the host's handler did.
    }
    Disconnecting_ = false;
  }
  if (ComHandle_) {
    ComHandle_->Purge();
    ComHandle_->Close();
    ComHandle_.reset();
  }
  if (r.PortOwner_ == this) {
    r.ConnectedPort_ = spNone;
    r.PortOwner_ = nullptr;
  }
}

ISerialDevice* TComThread::DeviceInUse(const TTavGPSReceiverX& r) {
  if (r.PollTimer_) return r.PollTimer_->ComHandle();
  if (r.PortOwner_ != nullptr && r.PortOwner_->Disconnecting_) return r.PortOwner_->ComHandle();
  return nullptr;
}

void TComThread::PollPort() {
  TTavGPSReceiverX& r = Receiver_;
  Timer_->SetEnabled(false);
  Polling_ = true;
  try {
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
        r.RawData_ = chunk;
        r.ProcessReceived(chunk);
        if (!Released_) RaiseEvent(r.OnReceive, r);
      }
    }
  } catch (...) {
    // An error of the host's OnReceive handler ends this poll only; polling goes on.
  }
  Polling_ = false;
  if (!Released_) Timer_->SetEnabled(true);
}

void TComThread::OnTimer() {
  TTavGPSReceiverX& r = Receiver_;
  PollPort();
  // A Close from inside the poll deferred freeing this object until now; nothing of it is
  // touched after this call.
  if (Released_) r.FreeRetiredTimer(this);
}

}  // namespace tavgps
