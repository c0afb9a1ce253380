#pragma once
// What a component needs to read a pseudo-terminal made by the test: the system's serial ports
// with the pty's path as the port given (the others keep their default paths), and the timers
// given (none: the component polls only when told).
#include <memory>
#include <string>

#include "receiver/TavGPSReceiverX.h"

namespace tavgps::test {

inline TReceiverServices ServicesOnPty(const std::string& path,
                                       std::unique_ptr<ITimerFactory> timers,
                                       TCommPort port = spCOM1) {
  TReceiverServices services;
  auto ports = std::make_unique<TSystemSerialPorts>();
  ports->MapPort(port, path);
  services.Serial = std::move(ports);
  services.Timers = std::move(timers);
  return services;
}

}  // namespace tavgps::test
