#pragma once
// The bytes a device's reader thread has taken off the line and the host's thread has not yet
// collected. One mutex guards everything; the reader appends, the host takes. Bounded: when an
// append does not fit, the oldest bytes go and are counted. The buffer also carries the reason
// the device was lost, so that the host learns of it with the last bytes.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/StdioHandles.h"

namespace tavgps {

class TReceiveBuffer {
 public:
  // A capacity of 0 holds nothing: every byte appended is dropped.
  explicit TReceiveBuffer(std::size_t capacity = 0);
  // Only before a reader uses the buffer; empties it.
  void SetCapacity(std::size_t capacity);

  // Reader side. The notice runs when bytes arrive in an empty buffer and when the device is
  // lost, on the reader's thread, under the buffer's lock: it must only post a wake-up.
  void Append(const std::uint8_t* data, std::size_t count);
  // The first reason recorded stands; later ones are ignored.
  void MarkLost(std::string reason);

  // Host side.
  std::size_t Size() const;
  // Moves out up to count of the oldest bytes; returns how many.
  std::size_t Take(std::uint8_t* buffer, std::size_t count);
  void Clear();
  std::uint64_t Dropped() const;
  // Dropped as it was at the last Take that moved bytes: the drops before those bytes.
  std::uint64_t DroppedBeforeLastTake() const;
  std::optional<std::string> LostReason() const;
  // Until bytes are buffered or the device is lost, at most `timeout`; true when either holds.
  bool WaitForInput(std::chrono::milliseconds timeout);
  // An empty function: no notice. Once this returns, the previous notice is not running and
  // will not run again.
  void SetNotice(std::function<void()> notice);

 private:
  mutable std::mutex Mutex_;
  std::condition_variable Arrived_;
  std::uint8_t* Ring() const { return static_cast<std::uint8_t*>(Ring_.Get()); }
  // Not cleared when made: a buffer of megabytes costs only the pages that bytes reach.
  TUniqueHeapBlock Ring_;
  std::size_t Capacity_ = 0;
  std::size_t Head_ = 0;  // index of the oldest byte
  std::size_t Size_ = 0;
  std::uint64_t Dropped_ = 0;
  std::uint64_t DroppedAtTake_ = 0;
  std::optional<std::string> LostReason_;
  std::function<void()> Notice_;
};

}  // namespace tavgps
