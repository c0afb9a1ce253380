#pragma once
// The handler of one of the component's events: any callable of the signature, held as
// std::function holds it, except that one which copies as plain bytes and fits two pointers
// (a lambda capturing references or a pointer, a function pointer) is kept in place. An event
// calls its handler through a copy, so that the handler may clear or replace its own slot;
// for such a handler that copy is a copy of bytes rather than a call of std::function's
// manager, which cost as much as the handler itself on every satellite of a GSV.
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace tavgps {

template <class Signature>
class TEventSlot;

template <class R, class... Args>
class TEventSlot<R(Args...)> {
  template <class F>
  using TCallable = std::enable_if_t<!std::is_same_v<std::decay_t<F>, TEventSlot> &&
                                     std::is_invocable_r_v<R, std::decay_t<F>&, Args...>>;

 public:
  TEventSlot() noexcept = default;
  TEventSlot(std::nullptr_t) noexcept {}  // NOLINT: assigned like std::function
  template <class F, class = TCallable<F>>
  TEventSlot(F&& handler) {  // NOLINT: assigned like std::function
    Assign(std::forward<F>(handler));
  }

  TEventSlot& operator=(std::nullptr_t) noexcept {
    Invoke_ = nullptr;
    Other_ = nullptr;
    return *this;
  }
  template <class F, class = TCallable<F>>
  TEventSlot& operator=(F&& handler) {
    *this = TEventSlot(std::forward<F>(handler));
    return *this;
  }

  explicit operator bool() const noexcept {
    return Invoke_ != nullptr || static_cast<bool>(Other_);
  }
  friend bool operator==(const TEventSlot& slot, std::nullptr_t) noexcept { return !slot; }
  friend bool operator!=(const TEventSlot& slot, std::nullptr_t) noexcept {
    return static_cast<bool>(slot);
  }

  // As std::function: an empty slot throws std::bad_function_call.
  R operator()(Args... args) const {
    if (Invoke_ != nullptr) return Invoke_(InPlace_, std::forward<Args>(args)...);
    return Other_(std::forward<Args>(args)...);
  }

 private:
  static constexpr std::size_t InPlaceSize = 2 * sizeof(void*);
  template <class D>
  static constexpr bool KeptInPlace = std::is_trivially_copyable_v<D> &&
                                      sizeof(D) <= InPlaceSize && alignof(D) <= alignof(void*);
  using TInvoke = R (*)(void* handler, Args&&... args);

  template <class F>
  void Assign(F&& handler) {
    using D = std::decay_t<F>;
    if constexpr (KeptInPlace<D>) {
      if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
        if (handler == nullptr) return;  // a null function pointer is no handler
      }
      ::new (static_cast<void*>(InPlace_)) D(std::forward<F>(handler));
      Invoke_ = [](void* held, Args&&... args) -> R {
        return std::invoke(*std::launder(static_cast<D*>(held)), std::forward<Args>(args)...);
      };
    } else {
      Other_ = std::forward<F>(handler);
    }
  }

  // Mutable as std::function's target is: a handler's call may change its own state.
  alignas(void*) mutable unsigned char InPlace_[InPlaceSize] = {};
  TInvoke Invoke_ = nullptr;
  std::function<R(Args...)> Other_;
};

}  // namespace tavgps
