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
  std::int32_t CommasLeft();

 private:
  static constexpr std::size_t NotLookedUp = std::string_view::npos - 1;
  static constexpr std::size_t BlockSize = 64;

  std::size_t NextComma() {
    if (Comma_ == NotLookedUp) Comma_ = FindComma(Pos_);
    return Comma_;
  }
  // The first "," at or after from, or npos.
  std::size_t FindComma(std::size_t from) {
    for (std::size_t block = from & ~(BlockSize - 1); block < Sentence_.size();
         block += BlockSize, from = block) {
      const std::uint64_t ahead = Block(block) >> (from - block);
      if (ahead != 0) return from + static_cast<std::size_t>(__builtin_ctzll(ahead));
    }
    return std::string_view::npos;
  }
  // The "," of the 64 bytes at start (a multiple of 64 within the sentence), bit i for byte i.
  std::uint64_t Block(std::size_t start) {
    if (start != BlockStart_) {
      Bits_ = ScanBlock(start);
      BlockStart_ = start;
    }
    return Bits_;
  }
  std::uint64_t ScanBlock(std::size_t start) const;

  std::string_view Sentence_;
  std::size_t Pos_ = 0;                 // start of the current field
  std::size_t Comma_ = NotLookedUp;     // the "," that ends it, npos when there is none
  std::size_t BlockStart_ = std::string_view::npos;
  std::uint64_t Bits_ = 0;              // the "," of the block at BlockStart_
};

}  // namespace tavgps
