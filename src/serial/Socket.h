#pragma once
// Network sockets as the network devices and the tools use them, one backend per platform. OS
// errors stay inside the backend and come out as text.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace tavgps {

struct TSocketRead {
  enum TKind { Data, Closed, Failed, Stopped };
  TKind Kind = Stopped;
  std::size_t Count = 0;  // Data: the bytes read (a datagram, whole, for UDP)
  std::string Error;      // Failed: the operating system's reason
  bool Transient = false;  // Failed: an error the socket may recover from
};

// A connected TCP stream, a bound UDP socket or a UDP socket aimed at one peer.
class ISocket {
 public:
  virtual ~ISocket() = default;
  // Blocks until bytes, the peer's close, an error or Interrupt. One thread receives at a time.
  virtual TSocketRead Receive(std::uint8_t* buffer, std::size_t capacity) = 0;
  // Sends all bytes (one datagram for UDP) within the time-out; false with the reason.
  virtual bool Send(const std::uint8_t* data, std::size_t count,
                    std::chrono::milliseconds timeout, std::string& error) = 0;
  // From any thread: the Receive running, and every later one, returns Stopped.
  virtual void Interrupt() = 0;
};

class ISocketListener {
 public:
  virtual ~ISocketListener() = default;
  // The next client, or empty when none came within the time-out (error then says why, or is
  // empty for a plain time-out).
  virtual std::unique_ptr<ISocket> Accept(std::chrono::milliseconds timeout,
                                          std::string& error) = 0;
  virtual std::uint16_t Port() const = 0;
};

// Resolves the host and connects to the first address that answers, lookup and connect together
// within the time-out. On failure `error` gives the reason ("Connection refused", the
// resolver's text, "looking up HOST timed out"...). When `cancel` turns true, from any thread,
// the attempt ends within a few tens of milliseconds with the error "cancelled".
std::unique_ptr<ISocket> ConnectTcp(const std::string& host, std::uint16_t port,
                                    std::chrono::milliseconds timeout, std::string& error,
                                    const std::atomic<bool>* cancel = nullptr);
// How long the other calls below wait for the lookup of a host name.
constexpr std::chrono::milliseconds LookupTimeout(5000);
// The error of a lookup that did not answer in time.
inline std::string LookupTimedOut(const std::string& host) {
  return "Looking up " + host + " timed out";
}
constexpr const char* CancelledText = "cancelled";
// Binds PORT on the host's address (empty: any); a multicast group address is joined instead.
std::unique_ptr<ISocket> BindUdp(const std::string& host, std::uint16_t port, std::string& error);
// A UDP socket whose Send goes to host:port.
std::unique_ptr<ISocket> AimUdp(const std::string& host, std::uint16_t port, std::string& error);
// Listens on host:port (empty host: any, port 0: one the system picks).
std::unique_ptr<ISocketListener> ListenTcp(const std::string& host, std::uint16_t port,
                                           std::string& error);

}  // namespace tavgps
