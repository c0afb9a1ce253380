#pragma once
// TUniqueResource: the one move-only owner of a handle. A new handle type costs one alias line:
//   using TUniqueFd = TUniqueResource<int, ::close, TInvalidIs<int, -1>>;
//   using TUniqueKey = TUniqueResource<HKEY, ::RegCloseKey>;
// Close is called exactly once for every valid handle the owner held; its result is ignored
// (there is nothing a destructor could do with it).
#include <utility>

namespace tavgps {

// The invalid value of a handle type: a value-initialised T (null, 0) unless named otherwise.
template <typename T>
struct TNullIsInvalid {
  static T Value() noexcept { return T{}; }
};
template <typename T, T V>
struct TInvalidIs {
  static constexpr T Value() noexcept { return V; }
};

template <typename T, auto Close, typename Invalid = TNullIsInvalid<T>>
class TUniqueResource {
 public:
  TUniqueResource() noexcept = default;
  explicit TUniqueResource(T handle) noexcept : Handle_(handle) {}
  ~TUniqueResource() { Reset(); }
  TUniqueResource(TUniqueResource&& other) noexcept : Handle_(other.Release()) {}
  TUniqueResource& operator=(TUniqueResource&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }
  TUniqueResource(const TUniqueResource&) = delete;
  TUniqueResource& operator=(const TUniqueResource&) = delete;

  T Get() const noexcept { return Handle_; }
  explicit operator bool() const noexcept { return Handle_ != Invalid::Value(); }

  // Closes the handle held (if any) and takes the new one.
  void Reset(T handle = Invalid::Value()) noexcept {
    T old = std::exchange(Handle_, handle);
    if (old != Invalid::Value()) Close(old);
  }
  // Gives the handle up without closing it.
  [[nodiscard]] T Release() noexcept { return std::exchange(Handle_, Invalid::Value()); }
  // For out-parameters (RegOpenKeyExW(..., key.Put())): closes what is held first.
  T* Put() noexcept {
    Reset();
    return &Handle_;
  }

 private:
  T Handle_ = Invalid::Value();
};

}  // namespace tavgps
