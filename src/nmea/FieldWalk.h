#pragma once
// The field cursor as the decoders walk it, with the results of SkipField, PeekField and
// PeekLastField; the "," that ends a peeked field is found once, not again by the next skip.
#include <string_view>

#include "nmea/FieldReaders.h"

namespace tavgps {

class TFieldWalk {
 public:
  // The walk starts at the address, so the first Next passes over it.
  explicit TFieldWalk(std::string_view sentence) : Cursor_(sentence) {}

  // The current field up to its ","; empty when no "," is left.
  std::string_view Peek() {
    const auto comma = FirstComma();
    return comma == std::string_view::npos ? std::string_view() : Cursor_.substr(0, comma);
  }
  // As Peek, but up to the "*" when no "," is left.
  std::string_view PeekLast() {
    return FirstComma() == std::string_view::npos ? PeekLastField(Cursor_) : Peek();
  }
  // Skips fields; past the last "," nothing moves.
  void Skip(int count = 1) {
    for (int i = 0; i < count; ++i) {
      const auto comma = FirstComma();
      if (comma == std::string_view::npos) return;
      Cursor_.remove_prefix(comma + 1);
      Comma_ = NotLookedUp;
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
  std::string_view Cursor() const { return Cursor_; }

 private:
  static constexpr std::size_t NotLookedUp = std::string_view::npos - 1;

  std::size_t FirstComma() {
    if (Comma_ == NotLookedUp) {
      Comma_ = std::string_view::npos;
      for (std::size_t i = 0; i < Cursor_.size(); ++i) {
        if (Cursor_[i] == ',') {
          Comma_ = i;
          break;
        }
      }
    }
    return Comma_;
  }

  std::string_view Cursor_;
  std::size_t Comma_ = NotLookedUp;  // first "," of Cursor_, npos when there is none
};

}  // namespace tavgps
