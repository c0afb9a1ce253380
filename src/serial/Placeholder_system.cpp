// PLACEHOLDER until the serial backends land.
#include "serial/SerialDevice.h"
#include "serial/Timer.h"

namespace tavgps {
namespace {
// With no device to open, TComThread::Create returns early and stays unconnected.
class TNoPorts : public ISerialPorts {
 public:
  std::unique_ptr<ISerialDevice> Open(const std::string&) override { return nullptr; }
};
// A null timer cannot be armed, so TComThread::Create, given an open device, would release it and
// raise.
class TNoTimers : public ITimerFactory {
 public:
  std::unique_ptr<ITimer> CreateTimer() override { return nullptr; }
};
}  // namespace
std::unique_ptr<ISerialPorts> MakeSystemSerialPorts() { return std::make_unique<TNoPorts>(); }
std::unique_ptr<ITimerFactory> MakeSystemTimerFactory() { return std::make_unique<TNoTimers>(); }
}  // namespace tavgps
