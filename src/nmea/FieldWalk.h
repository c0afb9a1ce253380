#pragma once
// The field cursor as the decoders walk it, with the results of SkipField, PeekField and
// PeekLastField; the "," that ends a peeked field is found once, not again by the next skip.
#include <string_view>

#include "nmea/FieldReaders.h"

namespace tavgps {

class TFieldWalk {
 public:
  // The walk starts at the address, so the first Next passes over it.
  explicit TFieldWalk(std::string_view sentence) : cursor_(sentence) {}

  // The current field up to its ","; empty when no "," is left.
  std::string_view Peek() {
    const auto comma = FirstComma();
    return comma == std::string_view::npos ? std::string_view() : cursor_.substr(0, comma);
  }
  // As Peek, but up to the "*" when no "," is left.
  std::string_view PeekLast() {
    return FirstComma() == std::string_view::npos ? PeekLastField(cursor_) : Peek();
  }
  // Skips fields; past the last "," nothing moves.
  void Skip(int count = 1) {
    for (int i = 0; i < count; ++i) {
      const auto comma = FirstComma();
      if (comma == std::string_view::npos) return;
      cursor_.remove_prefix(comma + 1);
      comma_ = kNotLookedUp;
    }
  }
  // Skip and peek: the next field, as the decoders read their fields one after another.
  std::string_view Next() {
    Skip();
    return Peek();
  }
  std::string_view NextLast() {
    Skip();
    return PeekLast();
  }
  bool HasComma() { return FirstComma() != std::string_view::npos; }
  std::string_view Cursor() const { return cursor_; }

 private:
  static constexpr std::size_t kNotLookedUp = std::string_view::npos - 1;

  std::size_t FirstComma() {
    if (comma_ == kNotLookedUp) {
      comma_ = std::string_view::npos;
      for (std::size_t i = 0; i < cursor_.size(); ++i) {
        if (cursor_[i] == ',') {
          comma_ = i;
          break;
        }
      }
    }
    return comma_;
  }

  std::string_view cursor_;
  std::size_t comma_ = kNotLookedUp;  // first "," of cursor_, npos when there is none
};

}  // namespace tavgps
