/*
 * Hands a byte stream from a reader thread to the thread that collects it, through a ring of fixed
 * capacity. Append writes behind the newest byte and pushes out the oldest when full; Take copies
 * out from Head_ on. Both work under one mutex, which also guards the drop counts, the loss reason
 * and the notice. Waiters are woken when the ring stops being empty or the device is lost.
 */
#include "serial/ReceiveBuffer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tavgps {

TReceiveBuffer::TReceiveBuffer(std::size_t capacity) { SetCapacity(capacity); }

void TReceiveBuffer::SetCapacity(std::size_t capacity) {
  const std::lock_guard<std::mutex> lock(Mutex_);
  Ring_.Reset();
  // Zeroed before the allocation, so a failed malloc leaves a valid buffer of capacity 0. The drop
  // counts are kept.
  Capacity_ = 0;
  Head_ = 0;
  Size_ = 0;
  if (capacity == 0) return;
  Ring_.Reset(std::malloc(capacity));
  if (!Ring_) throw std::bad_alloc();
  Capacity_ = capacity;
}

void TReceiveBuffer::Append(const std::uint8_t* data, std::size_t count) {
  if (count == 0) return;
  const std::lock_guard<std::mutex> lock(Mutex_);
  const bool wasEmpty = Size_ == 0;
  const std::size_t capacity = Capacity_;
  if (capacity == 0) {
    Dropped_ += count;
    return;
  }
  // Of a chunk larger than the whole ring only its newest bytes can stay.
  if (count > capacity) {
    Dropped_ += count - capacity;
    data += count - capacity;
    count = capacity;
  }
  if (Size_ + count > capacity) {
    // With capacity 8, 6 bytes held and 4 arriving, 2 old bytes go. As count is at most capacity
    // here, the excess never passes Size_.
    const std::size_t excess = Size_ + count - capacity;
    Dropped_ += excess;
    Head_ = (Head_ + excess) % capacity;
    Size_ -= excess;
  }
  const std::size_t tail = (Head_ + Size_) % capacity;
  // With capacity 8, tail 6 and count 4, two bytes fill the end and two go to the start.
  const std::size_t first = std::min(count, capacity - tail);
  std::memcpy(Ring() + tail, data, first);
  std::memcpy(Ring(), data + first, count - first);
  Size_ += count;
  // Bytes added to a ring that is not empty wake nobody, so a collector that leaves some behind
  // gets no new notice for them.
  if (wasEmpty) {
    Arrived_.notify_all();
    if (Notice_) Notice_();
  }
}

void TReceiveBuffer::MarkLost(std::string reason) {
  const std::lock_guard<std::mutex> lock(Mutex_);
  if (LostReason_) return;
  LostReason_ = std::move(reason);
  Arrived_.notify_all();
  if (Notice_) Notice_();
}

std::size_t TReceiveBuffer::Size() const {
  const std::lock_guard<std::mutex> lock(Mutex_);
  return Size_;
}

std::size_t TReceiveBuffer::Take(std::uint8_t* buffer, std::size_t count) {
  const std::lock_guard<std::mutex> lock(Mutex_);
  const std::size_t n = std::min(count, Size_);
  // This also keeps a buffer of capacity 0 away from the modulo below.
  if (n == 0) return 0;
  DroppedAtTake_ = Dropped_;
  const std::size_t capacity = Capacity_;
  const std::size_t first = std::min(n, capacity - Head_);
  std::memcpy(buffer, Ring() + Head_, first);
  std::memcpy(buffer + first, Ring(), n - first);
  Head_ = (Head_ + n) % capacity;
  Size_ -= n;
  return n;
}

void TReceiveBuffer::Clear() {
  const std::lock_guard<std::mutex> lock(Mutex_);
  // Cleared bytes do not count as dropped, and a recorded loss stays.
  Head_ = 0;
  Size_ = 0;
}

std::uint64_t TReceiveBuffer::Dropped() const {
  const std::lock_guard<std::mutex> lock(Mutex_);
  return Dropped_;
}

std::uint64_t TReceiveBuffer::DroppedBeforeLastTake() const {
  const std::lock_guard<std::mutex> lock(Mutex_);
  return DroppedAtTake_;
}

std::optional<std::string> TReceiveBuffer::LostReason() const {
  const std::lock_guard<std::mutex> lock(Mutex_);
  return LostReason_;
}

bool TReceiveBuffer::WaitForInput(std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(Mutex_);
  return Arrived_.wait_for(lock, timeout, [this] { return Size_ > 0 || LostReason_; });
}

void TReceiveBuffer::SetNotice(std::function<void()> notice) {
  // Notices run under this same lock, so taking it waits for a running one to finish.
  const std::lock_guard<std::mutex> lock(Mutex_);
  Notice_ = std::move(notice);
}

}  // namespace tavgps
