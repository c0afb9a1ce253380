// Polling on the caller's thread, for hosts that have no message loop to run the poll timer.
#include <algorithm>
#include <chrono>

#include "base/ReceiverError.h"
#include "receiver/TavGPSReceiverX.h"

namespace tavgps {
namespace {
constexpr std::chrono::milliseconds PollPause(10);
}  // namespace

bool TTavGPSReceiverX::WaitForData(std::int32_t TimeoutMs) {
  // From a handler the poll timer's own poll, or another wait, may be on the stack.
  if (HandlerDepth_ > 0) {
    throw EReceiverError("WaitForData cannot be called from an event handler.");
  }
  TComThread* const timer = PollTimer_.get();
  if (timer == nullptr || !timer->Connected()) {
    throw EReceiverError("WaitForData needs an open port.");
  }
  ILoopClock& clock = *Services_.Clock;
  const TLoopTime deadline = clock.Now() + std::chrono::milliseconds(std::max(TimeoutMs, 0));
  const std::uint32_t before = SentencesDecoded_;
  timer->Suspend(true);
  for (;;) {
    // A handler that destroyed the component leaves nothing to ask: the wait just returns.
    if (!timer->PollPort()) return false;
    if (timer->Released()) {
      // Closed by a handler of this poll: freeing it was left to the poll's caller.
      PollReturnedReleased(timer);
      return SentencesDecoded_ != before;
    }
    if (SentencesDecoded_ != before) break;
    const TLoopTime now = clock.Now();
    if (now >= deadline) break;
    // A reader's buffer says when bytes come; a device without one is asked again shortly.
    if (timer->Streaming())
      timer->ComHandle()->WaitForInput(
          std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
    else
      clock.WaitUntil(std::min(deadline, now + PollPause));
  }
  timer->Suspend(false);
  return SentencesDecoded_ != before;
}

}  // namespace tavgps
