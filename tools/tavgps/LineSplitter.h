#pragma once
// Cuts a byte stream that arrives in pieces into lines at "\n", dropping a "\r" before it.
#include <functional>
#include <string>
#include <string_view>

namespace tavgps::tool {

class TLineSplitter {
 public:
  explicit TLineSplitter(std::function<void(std::string_view line)> onLine)
      : OnLine_(std::move(onLine)) {}
  void Take(std::string_view bytes);
  // Forgets the line begun: the bytes that would have ended it are lost.
  void Reset() { Pending_.clear(); }

 private:
  std::function<void(std::string_view)> OnLine_;
  std::string Pending_;
};

}  // namespace tavgps::tool
