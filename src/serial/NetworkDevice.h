#pragma once
// A network source opened as a device: the same reader, bounded buffer, drop count, arrival
// notice and loss report as a serial device, with the line settings kept but without effect.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>

#include "serial/NetworkSource.h"
#include "serial/SerialDevice.h"
#include "serial/Socket.h"

namespace tavgps {

// Connects (TCP and gpsd, lookup and connect within ConnectTimeout) or binds (UDP). Empty on
// failure, with the operating system's reason in `error`. `cancel`, when given, may end the
// attempt from another thread (see ConnectTcp).
std::unique_ptr<ISerialDevice> OpenNetworkDevice(const TNetworkSource& source,
                                                 std::string& error,
                                                 const std::atomic<bool>* cancel = nullptr);

// A socket the tools made (a client their server accepted, a UDP socket aimed at a host) as a
// two-way device: writes go to the peer, what it sends is read as a TCP stream. `where` names
// the peer in messages.
std::unique_ptr<ISerialDevice> MakeSocketDevice(const TNetworkSource& where,
                                                std::unique_ptr<ISocket> socket);

constexpr std::chrono::milliseconds ConnectTimeout(5000);

}  // namespace tavgps
