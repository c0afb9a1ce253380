#pragma once
// Raising one of the component's events.
#include <utility>

namespace tavgps {

// Calls the slot's handler, when one is assigned, through a copy of it, so that a handler may
// clear or replace its own slot without being destroyed while it runs.
template <class Slot, class... Args>
void RaiseEvent(const Slot& slot, Args&&... args) {
  if (!slot) return;
  const Slot handler = slot;
  handler(std::forward<Args>(args)...);
}

}  // namespace tavgps
