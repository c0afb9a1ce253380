#pragma once
// TLiveObject counts one live COM object of the module while it exists; the module may be
// unloaded only when none is left.
#include <atomic>

class TLiveObject {
 public:
  TLiveObject() { ++count_; }
  ~TLiveObject() { --count_; }
  TLiveObject(const TLiveObject&) = delete;
  TLiveObject& operator=(const TLiveObject&) = delete;

  static long Count() { return count_; }

 private:
  static inline std::atomic<long> count_{0};
};
