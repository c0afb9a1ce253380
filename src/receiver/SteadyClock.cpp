#include <thread>

#include "receiver/Services.h"

namespace tavgps {
namespace {

// WaitForData pauses for a few milliseconds at a time and is woken by nothing else.
class TSteadyClock : public ILoopClock {
 public:
  TLoopTime Now() override { return std::chrono::steady_clock::now(); }
  void WaitUntil(std::optional<TLoopTime> deadline) override {
    if (deadline) std::this_thread::sleep_until(*deadline);
  }
  void Wake() override {}
};

}  // namespace

std::unique_ptr<ILoopClock> MakeSteadyClock() { return std::make_unique<TSteadyClock>(); }

}  // namespace tavgps
