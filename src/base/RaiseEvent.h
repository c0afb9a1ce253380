#pragma once
// Raising one of the component's events.
#include <utility>

namespace tavgps {

namespace detail {
// Out of line: the copy of a handler is larger than the test that nearly every event of a
// host without handlers stops at.
template <class Slot, class... Args>
[[gnu::noinline]] void RaiseAssigned(const Slot& slot, Args&&... args) {
  const Slot handler = slot;
  handler(std::forward<Args>(args)...);
}
}  // namespace detail

// Calls the slot's handler, when one is assigned, through a copy of it, so that a handler may
// clear or replace its own slot without being destroyed while it runs.
template <class Slot, class... Args>
inline void RaiseEvent(const Slot& slot, Args&&... args) {
  if (slot) detail::RaiseAssigned(slot, std::forward<Args>(args)...);
}

}  // namespace tavgps
