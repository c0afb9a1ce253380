#pragma once
// The field cursor as the decoders walk it, with the results of SkipField, PeekField and
// PeekLastField. The sentence's "," are found eight bytes at a time, as one bit per byte for
// 64 bytes ahead of the walk: the end of a field is a bit scan, not a branch per byte.
#include <cstdint>
#include <string_view>

#include "nmea/ByteScan.h"
#include "nmea/FieldReaders.h"

namespace tavgps {

class TFieldWalk {
 public:
  // The walk starts at the address, so the first Next passes over it.
  explicit TFieldWalk(std::string_view sentence) : Sentence_(sentence) {}

  // The current field up to its ","; empty when no "," is left.
  std::string_view Peek() {
    const auto comma = NextComma();
    return comma == std::string_view::npos ? std::string_view()
                                           : std::string_view(Sentence_.data() + Pos_, comma - Pos_);
  }
  // As Peek, but up to the "*" when no "," is left.
  std::string_view PeekLast() {
    return NextComma() == std::string_view::npos ? PeekLastField(Cursor()) : Peek();
  }
  // Skips fields; past the last "," nothing moves.
  void Skip(int count = 1) {
    for (int i = 0; i < count; ++i) {
      const auto comma = NextComma();
      if (comma == std::string_view::npos) return;
      Pos_ = comma + 1;
      Pending_ &= Pending_ - 1;  // that "," is the lowest bit left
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
  bool HasComma() { return NextComma() != std::string_view::npos; }
  std::string_view Cursor() const { return Sentence_.substr(Pos_); }
  // The "," in Cursor().
  std::int32_t CommasLeft() const;

 private:
  static constexpr std::size_t NotLookedUp = std::string_view::npos - 1;
  static constexpr std::size_t BlockSize = 64;

  // The blocks are scanned in order, and the "," of the scanned ones are consumed lowest bit
  // first, so the end of a field is one bit scan, with no search from its start.
  std::size_t NextComma() {
    if (Comma_ != NotLookedUp) return Comma_;
    while (Pending_ == 0) {
      if (NextBlock_ >= Sentence_.size()) return Comma_ = std::string_view::npos;
      Pending_ = ScanBlock(NextBlock_);
      PendingBase_ = NextBlock_;
      NextBlock_ += BlockSize;
    }
    return Comma_ = PendingBase_ + static_cast<std::size_t>(__builtin_ctzll(Pending_));
  }
  // The "," of the 64 bytes at start (a multiple of 64 within the sentence), bit i for byte i.
  std::uint64_t ScanBlock(std::size_t start) const;

  std::string_view Sentence_;
  std::size_t Pos_ = 0;                 // start of the current field
  std::size_t Comma_ = NotLookedUp;     // the "," that ends it, npos when there is none
  std::size_t NextBlock_ = 0;           // the first block not scanned yet
  std::size_t PendingBase_ = 0;         // the start of the last block scanned
  std::uint64_t Pending_ = 0;           // its "," at or after Pos_
};

}  // namespace tavgps
