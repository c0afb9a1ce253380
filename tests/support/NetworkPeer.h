#pragma once
// Network peers made by a test on loopback, with the component's own sockets: a TCP server that
// takes one client at a time, and a UDP sender.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "serial/Socket.h"

namespace tavgps::test {

struct TTcpPeer {
  std::unique_ptr<ISocketListener> Listener;
  std::unique_ptr<ISocket> Client;
  explicit TTcpPeer(std::uint16_t port = 0, std::string host = "127.0.0.1")
      : Host(std::move(host)) {
    std::string error;
    Listener = ListenTcp(Host, port, error);
    EXPECT_TRUE(Listener) << error;
  }
  std::string Host;
  std::uint16_t Port() const { return Listener ? Listener->Port() : 0; }
  std::string Source() const {
    const std::string host = Host.find(':') != std::string::npos ? "[" + Host + "]" : Host;
    return "tcp://" + host + ":" + std::to_string(Port());
  }
  // The client the component made; false when none came within the time-out.
  bool Accept(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    std::string error;
    Client = Listener ? Listener->Accept(timeout, error) : nullptr;
    return static_cast<bool>(Client);
  }
  bool Send(const std::string& bytes) {
    std::string error;
    return Client && Client->Send(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  bytes.size(), std::chrono::milliseconds(5000), error);
  }
};

struct TUdpPeer {
  std::unique_ptr<ISocket> Socket;
  TUdpPeer(const std::string& host, std::uint16_t port) {
    std::string error;
    Socket = AimUdp(host, port, error);
    EXPECT_TRUE(Socket) << error;
  }
  bool Send(const std::string& datagram) {
    std::string error;
    return Socket && Socket->Send(reinterpret_cast<const std::uint8_t*>(datagram.data()),
                                  datagram.size(), std::chrono::milliseconds(1000), error);
  }
};

}  // namespace tavgps::test
