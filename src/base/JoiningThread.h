#pragma once
// TJoiningThread: the owner of a thread; the thread is joined when its owner goes, so nothing it
// uses can be destroyed under it. Whoever starts it arranges for it to end (a stop signal).
#include <thread>
#include <utility>

namespace tavgps {

class TJoiningThread {
 public:
  TJoiningThread() noexcept = default;
  template <typename F>
  explicit TJoiningThread(F&& body) : Thread_(std::forward<F>(body)) {}
  ~TJoiningThread() { Join(); }
  TJoiningThread(TJoiningThread&&) noexcept = default;
  TJoiningThread& operator=(TJoiningThread&& other) noexcept {
    if (this != &other) {
      Join();
      Thread_ = std::move(other.Thread_);
    }
    return *this;
  }
  TJoiningThread(const TJoiningThread&) = delete;
  TJoiningThread& operator=(const TJoiningThread&) = delete;

  explicit operator bool() const noexcept { return Thread_.joinable(); }
  void Join() {
    if (Thread_.joinable()) Thread_.join();
  }

 private:
  std::thread Thread_;
};

}  // namespace tavgps
