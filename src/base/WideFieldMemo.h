#pragma once
// As TFieldMemo, for a run of fields read together, of 8 to 24 bytes: GSA's three dilutions
// ("1.09,0.67,0.87", "99.99,99.99,99.99"), which each GSA of an epoch repeats.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "base/FieldMemo.h"

namespace tavgps {

// The bytes as three words and the length: two keys are equal exactly when their bytes are
// (the words of a shorter text overlap, but within its length). Any other length has no key
// (Size 0).
struct TWideFieldKey {
  std::uint64_t Words[3] = {};
  std::uint64_t Size = 0;
};

inline TWideFieldKey WideKeyOf(std::string_view text) {
  TWideFieldKey key;
  const std::size_t size = text.size();
  if (size < 8 || size > 24) return key;
  std::memcpy(&key.Words[0], text.data(), 8);
  std::memcpy(&key.Words[1], text.data() + (size >= 16 ? 8 : size - 8), 8);
  std::memcpy(&key.Words[2], text.data() + size - 8, 8);
  key.Size = size;
  return key;
}

inline bool SameKey(const TWideFieldKey& a, const TWideFieldKey& b) {
  return a.Size != 0 && a.Size == b.Size && a.Words[0] == b.Words[0] &&
         a.Words[1] == b.Words[1] && a.Words[2] == b.Words[2];
}

template <class Value>
using TWideFieldMemo = TFieldMemo<Value, TWideFieldKey, WideKeyOf>;

}  // namespace tavgps
