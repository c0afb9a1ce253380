#pragma once
// A field's bytes as a decoder last read them, beside what they read as: a receiver repeats
// its time in four sentences a second and its position in three, so most such fields are the
// bytes read just before, and looking them up costs a fraction of reading them.
#include <cstdint>
#include <cstring>
#include <string_view>

namespace tavgps {

// What a coordinate field (ddmm.mmmm) reads as.
struct TCoordinateParts {
  std::int32_t Degree = 0;
  std::int32_t Minute = 0;
  double Second = 0.0;
};

// What a time field (hhmmss.fff) reads as.
struct TTimeParts {
  std::int32_t Hour = 0;
  std::int32_t Minute = 0;
  std::int32_t Second = 0;
  std::int32_t Millisecond = 0;
};

// The bytes of a field of 4 to 16 bytes as two words and its length: two keys are equal
// exactly when their bytes are (the words of a short field overlap, but within its length).
// A field of any other length has no key (Size 0) and is always read.
struct TFieldKey {
  std::uint64_t Low = 0;
  std::uint64_t High = 0;
  std::uint64_t Size = 0;
};

inline TFieldKey KeyOf(std::string_view field) {
  const char* p = field.data();
  const std::size_t size = field.size();
  TFieldKey key;
  if (size >= 8 && size <= 16) {
    std::memcpy(&key.Low, p, 8);
    std::memcpy(&key.High, p + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::uint32_t first;
    std::uint32_t last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + size - 4, 4);
    key.Low = first | static_cast<std::uint64_t>(last) << 32;
  } else {
    return key;
  }
  key.Size = size;
  return key;
}

// Two keys of the same bytes; a field without a key matches none.
inline bool SameKey(const TFieldKey& a, const TFieldKey& b) {
  return a.Size != 0 && a.Size == b.Size && a.Low == b.Low && a.High == b.High;
}

// The field last read of one kind and its value, by the key KeyFor makes of its bytes.
template <class Value, class Key = TFieldKey, Key (*KeyFor)(std::string_view) = KeyOf>
class TFieldMemo {
 public:
  // The value of the field into value: the one kept when the field's bytes are those last
  // read, else read(field) (a std::optional<Value> that depends on the bytes alone), which is
  // then kept. False when the field is unreadable; value is then untouched.
  template <class Reader>
  bool Read(std::string_view field, Value& value, Reader read) {
    const Key key = KeyFor(field);
    if (Find(key, value)) return true;
    const auto fresh = read(field);
    if (!fresh) return false;
    value = *fresh;
    Keep(key, *fresh);
    return true;
  }
  // The same in two steps, by the field's key, for a decoder that reads the field its own way:
  // the value kept for those bytes into value (false when none is), and what they read as.
  bool Find(const Key& key, Value& value) const {
    if (!SameKey(key, Key_)) return false;
    value = Value_;
    return true;
  }
  void Keep(const Key& key, const Value& value) {
    Key_ = key;
    Value_ = value;
  }

 private:
  Key Key_;
  Value Value_{};
};

// The coordinate last read, by its bytes, and by its bytes up to its point with the degree and
// minute they read as: the next fix most often moves the minute fraction alone.
struct TCoordinateMemo {
  TFieldMemo<TCoordinateParts> Field;
  std::uint64_t Whole = 0;  // the first Point + 1 bytes as a little-endian word, the rest zero
  std::size_t Point = 0;    // 0 while none is kept
  std::int32_t Degree = 0;
  std::int32_t Minute = 0;
  // The field's first Point + 1 bytes as Whole holds them (field at least eight bytes).
  static std::uint64_t WholeOf(const char* field, std::size_t point) {
    std::uint64_t word;
    std::memcpy(&word, field, sizeof word);
    return point >= 7 ? word : word & ((std::uint64_t{1} << (8 * (point + 1))) - 1);
  }
};

// The rest of a sentence from one of its fields on, as a decoder last read it, beside what it
// read as: a receiver repeats the tail of many sentences (date, variation and mode; its motion
// while it moves steadily) second after second, where only the checksum differs.
// A rest is looked up by its bytes before a final "*" and two bytes other than ",": then its
// fields, the last one up to the first "*", are fixed by those bytes alone, whatever the
// checksum. A rest that ends otherwise, or is longer than MaxBytes before its checksum, is
// always read.
template <class Value, std::size_t MaxBytes>
class TRestMemo {
  static_assert(MaxBytes >= 8, "whole words are compared");

 public:
  // The value kept for a rest of these bytes into value; false when none is.
  bool Find(std::string_view rest, Value& value) const {
    const std::size_t size = rest.size();
    if (size != Size_ || size == 0 || !EndsInChecksum(rest) ||
        !SameBytes(rest.data(), size - 3)) {
      return false;
    }
    value = Value_;
    return true;
  }
  // Keeps the rest's bytes and what they read as (a rest that cannot be looked up is not kept).
  void Keep(std::string_view rest, const Value& value) {
    const std::size_t size = rest.size();
    if (size < 3 || size - 3 > MaxBytes || !EndsInChecksum(rest)) return;
    std::memcpy(Bytes_, rest.data(), size - 3);
    Size_ = size;
    Value_ = value;
  }

 private:
  static bool EndsInChecksum(std::string_view rest) {
    const char* const end = rest.data() + rest.size();
    return end[-3] == '*' && end[-2] != ',' && end[-1] != ',';
  }
  // The first size bytes of p are those kept (size no more than MaxBytes).
  bool SameBytes(const char* p, std::size_t size) const {
    if (size < 8) return std::memcmp(p, Bytes_, size) == 0;
    for (std::size_t i = 0; i + 8 < size; i += 8) {
      if (Word(p + i) != Word(Bytes_ + i)) return false;
    }
    return Word(p + size - 8) == Word(Bytes_ + size - 8);
  }
  static std::uint64_t Word(const char* p) {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
  }

  char Bytes_[MaxBytes] = {};
  std::size_t Size_ = 0;  // of the whole rest, checksum included; 0 while none is kept
  Value Value_{};
};

}  // namespace tavgps
