#pragma once
// What the host's status line says about the port: not a port, refused (with the reason),
// connected without data for a while, or receiving. Times are milliseconds of any one clock.
#include <cstdint>
#include <string>

class TConnectionStatus {
 public:
  // No port by that name: the text the user gave.
  void NoPort(const std::wstring& given);
  void Refused(const std::wstring& port, const std::wstring& reason);
  void Connected(const std::wstring& port, std::uint64_t now);
  void Received(std::uint64_t now);
  void Disconnected();

  bool Receiving(std::uint64_t now) const;
  std::wstring Text(std::uint64_t now) const;

  // Silence longer than this is shown as "no data for N s".
  static constexpr std::uint64_t StaleMs = 2000;

 private:
  enum class EState { Idle, NoPort, Refused, Connected, Closed };
  EState State_ = EState::Idle;
  std::wstring Port_, Reason_;
  std::uint64_t Since_ = 0;      // connected at
  std::uint64_t LastData_ = 0;   // last OnReceive
  bool AnyData_ = false;
};
