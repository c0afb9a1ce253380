#pragma once
// The field cursor as the decoders walk it, with the results of SkipField, PeekField and
// PeekLastField. The sentence's "," are found eight bytes at a time, as one bit per byte for
// 64 bytes ahead of the walk: the end of a field is a bit scan, not a branch per byte.
#include <array>
#include <cstdint>
#include <string_view>

#include "nmea/ByteScan.h"
#include "nmea/FieldReaders.h"
#include "nmea/SentenceScan.h"

namespace tavgps {

class TFieldWalk {
 public:
  // The walk starts at the address, so the first Next passes over it.
  explicit TFieldWalk(std::string_view sentence) : Sentence_(sentence) { Comma_ = FindComma(); }
  // The same walk over a sentence whose commas were found by ScanSentence.
  TFieldWalk(std::string_view sentence, const TSentenceScan& scan)
      : Sentence_(sentence),
        Known_(scan.Commas),
        KnownEnd_(TSentenceScan::KnownBytes),
        Star_(scan.Star) {
    Comma_ = FindComma();
  }

  // The current field up to its ","; empty when no "," is left.
  std::string_view Peek() const {
    return Comma_ == None ? std::string_view()
                          : std::string_view(Sentence_.data() + Pos_, Comma_ - Pos_);
  }
  // As Peek, but up to the "*" when no "," is left.
  std::string_view PeekLast() const { return Comma_ != None ? Peek() : LastFieldAt(Pos_); }
  // Skips a field; past the last "," nothing moves.
  void Skip() {
    if (Comma_ == None) return;
    Pos_ = Comma_ + 1;
    Pending_ &= Pending_ - 1;  // that "," is the lowest bit left
    Comma_ = FindComma();
  }
  void Skip(int count) {
    for (int i = 0; i < count; ++i) Skip();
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
  bool HasComma() const { return Comma_ != None; }
  std::string_view Cursor() const { return Sentence_.substr(Pos_); }
  // The "," in Cursor(). Inline for a sentence whose commas the scan gave, nearly all: those
  // of the block the walk is in, and the second word's while the walk is in the first, counted
  // together.
  std::int32_t CommasLeft() const {
    static_assert(TSentenceScan::KnownBytes == 2 * BlockSize, "two words of commas");
    if (Sentence_.size() > KnownEnd_) return CountCommasLeft();
    const std::uint64_t ahead = NextBlock_ < Sentence_.size() ? Known_[1] : 0;
    return static_cast<std::int32_t>(bytescan::CountBits(Pending_, ahead));
  }

  // For a decoder that reads a run of fields of a known shape at once, by byte position in the
  // sentence, and then goes on walking.
  std::string_view Sentence() const { return Sentence_; }
  // Where the current field starts.
  std::size_t Position() const { return Pos_; }
  // The "," of the 64 bytes from pos on, bit i for byte pos + i; 0 past the end.
  std::uint64_t CommasFrom(std::size_t pos) const {
    if (pos >= Sentence_.size()) return 0;
    const std::size_t start = pos / BlockSize * BlockSize;
    const std::size_t shift = pos % BlockSize;
    std::uint64_t bits = Block(start) >> shift;
    if (shift != 0 && start + BlockSize < Sentence_.size()) {
      bits |= Block(start + BlockSize) << (BlockSize - shift);
    }
    return bits;
  }
  // The sentence's last ",", npos when it has none.
  std::size_t LastComma() const {
    static_assert(TSentenceScan::KnownBytes == 2 * BlockSize, "two words of commas");
    if (Sentence_.size() > KnownEnd_) return FindLastComma();
    const auto highest = [](std::uint64_t bits) {
      return 63 - static_cast<std::size_t>(__builtin_clzll(bits));
    };
    if (Known_[1] != 0) return BlockSize + highest(Known_[1]);
    if (Known_[0] != 0) return highest(Known_[0]);
    return None;
  }
  // As PeekLast for a field at pos with no "," after it.
  std::string_view LastFieldAt(std::size_t pos) const {
    // The scan's star, when it is the field's first, ends the field without a search.
    if (Star_ == TSentenceScan::NoStar) return {};
    if (Star_ != Unknown && Star_ >= pos) {
      return std::string_view(Sentence_.data() + pos, Star_ - pos);
    }
    return PeekLastField(Sentence_.substr(pos));
  }
  // The first "*" at or after pos, or the sentence's size when none is.
  std::size_t StarFrom(std::size_t pos) const {
    if (Star_ == TSentenceScan::NoStar) return Sentence_.size();
    if (Star_ != Unknown && Star_ >= pos) return Star_;
    while (pos < Sentence_.size() && Sentence_[pos] != '*') ++pos;
    return pos;
  }
  // The walk as if it had walked to the field at pos (0, or just after a ",").
  void MoveTo(std::size_t pos) {
    const std::size_t start = pos / BlockSize * BlockSize;
    Pos_ = pos;
    const std::uint64_t fromPos = ~std::uint64_t{0} << (pos % BlockSize);
    Pending_ = start < Sentence_.size() ? Block(start) & fromPos : 0;
    PendingBase_ = start;
    NextBlock_ = start + BlockSize;
    Comma_ = FindComma();
  }

 private:
  static constexpr std::size_t None = std::string_view::npos;
  static constexpr std::size_t Unknown = None - 1;
  static constexpr std::size_t BlockSize = 64;

  // The blocks are scanned in order, and the "," of the scanned ones are consumed lowest bit
  // first, so the end of a field is one bit scan, with no search from its start.
  std::size_t FindComma() {
    while (Pending_ == 0) {
      if (NextBlock_ >= Sentence_.size()) return None;
      Pending_ = Block(NextBlock_);
      PendingBase_ = NextBlock_;
      NextBlock_ += BlockSize;
    }
    return PendingBase_ + static_cast<std::size_t>(__builtin_ctzll(Pending_));
  }
  // The "," of the 64 bytes at start (a multiple of 64 within the sentence), bit i for byte i.
  std::uint64_t Block(std::size_t start) const {
    return start < KnownEnd_ ? Known_[start / BlockSize] : ScanBlock(start);
  }
  std::uint64_t ScanBlock(std::size_t start) const;
  std::int32_t CountCommasLeft() const;
  std::size_t FindLastComma() const;

  std::string_view Sentence_;
  std::array<std::uint64_t, TSentenceScan::KnownBytes / BlockSize> Known_{};
  std::size_t KnownEnd_ = 0;        // the blocks before it are in Known_
  std::size_t Star_ = Unknown;      // the sentence's first "*", NoStar for none
  std::size_t Pos_ = 0;             // start of the current field
  std::size_t Comma_ = None;        // the "," that ends it, None when there is none
  std::size_t NextBlock_ = 0;       // the first block not scanned yet
  std::size_t PendingBase_ = 0;     // the start of the last block scanned
  std::uint64_t Pending_ = 0;       // its "," at or after Pos_, the lowest one Comma_
};

}  // namespace tavgps
