#pragma once
// Reference counting for the module's heap COM objects, and the one place they are created.
#include <atomic>
#include <utility>

#include "activex/com/ComPtr.h"
#include "activex/com/LiveObjects.h"

// Base of a heap COM object: counts its references and counts it as a live object of the module.
// The derived class forwards AddRef/Release of its interfaces to AddRefImpl/ReleaseImpl.
class TRefCounted {
 public:
  TRefCounted(const TRefCounted&) = delete;
  TRefCounted& operator=(const TRefCounted&) = delete;

 protected:
  TRefCounted() = default;
  virtual ~TRefCounted() = default;
  ULONG AddRefImpl() { return ++refs_; }
  ULONG ReleaseImpl() {
    const ULONG n = --refs_;
    if (n == 0) delete this;
    return n;
  }

 private:
  TLiveObject live_;
  std::atomic<ULONG> refs_{1};
};

// Creates T with its one initial reference owned by the result.
template <class T, class... Args>
TComPtr<T> MakeComObject(Args&&... args) {
  return TComPtr<T>::Attach(new T(std::forward<Args>(args)...));
}
