/*
 * Keeps the latest event on the serial port as one state with the texts and times that belong to
 * it, and words it on request. The event methods only store; Text and Receiving take the current
 * time from the caller, so a connection turns silent without any further event. That time and the
 * stored ones have to come from the same clock.
 */
#include "host/ConnectionStatus.h"

#include "host/UnitText.h"

void TConnectionStatus::NoPort(const std::wstring& given) {
  State_ = EState::NoPort;
  Port_ = given;
}

void TConnectionStatus::Refused(const std::wstring& port, const std::wstring& reason) {
  State_ = EState::Refused;
  Port_ = port;
  Reason_ = reason;
}

// LastData_ may still hold a time from an earlier connection; clearing AnyData_ keeps it from
// being read until Received sets it again.
void TConnectionStatus::Connected(const std::wstring& port, std::uint64_t now) {
  State_ = EState::Connected;
  Port_ = port;
  Since_ = now;
  AnyData_ = false;
}

void TConnectionStatus::Received(std::uint64_t now) {
  if (State_ != EState::Connected) return;
  LastData_ = now;
  AnyData_ = true;
}

// Only an open connection becomes Closed, so a NoPort or Refused message survives a later
// disconnect.
void TConnectionStatus::Disconnected() {
  if (State_ == EState::Connected) State_ = EState::Closed;
}

// The limit is inclusive: 2000 ms after the last data still counts as receiving, 2001 ms does not.
bool TConnectionStatus::Receiving(std::uint64_t now) const {
  return State_ == EState::Connected && AnyData_ && now - LastData_ <= StaleMs;
}

std::wstring TConnectionStatus::Text(std::uint64_t now) const {
  // Whole seconds, rounded down: 2999 ms gives 2. The subtraction is unsigned, so now must not be
  // earlier than since.
  const auto seconds = [now](std::uint64_t since) {
    return static_cast<unsigned long>((now - since) / 1000);
  };
  switch (State_) {
    case EState::Idle:
      return L"Not connected";
    case EState::NoPort:
      return L"No port: \"" + Port_ + L"\" is not a serial port name (COM1 ... COM254)";
    case EState::Refused:
      return Port_ + L" refused: " + (Reason_.empty() ? L"(no reason given)" : Reason_);
    case EState::Closed:
      return Port_ + L" closed";
    case EState::Connected:
      if (!AnyData_) return Format(L"Connected to %ls, no data yet for %lu s", Port_.c_str(),
                                   seconds(Since_));
      if (now - LastData_ > StaleMs) {
        return Format(L"Connected to %ls, no data for %lu s", Port_.c_str(), seconds(LastData_));
      }
      return L"Receiving from " + Port_;
  }
  return {};
}
