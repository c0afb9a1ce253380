#pragma once
// As TFieldMemo, for a run of fields read together, of 8 to 24 bytes: GSA's three dilutions
// ("1.09,0.67,0.87", "99.99,99.99,99.99"), which each GSA of an epoch repeats.
#include <cstdint>
#include <cstring>
#include <string_view>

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

template <class Value>
class TWideFieldMemo {
 public:
  // The value of the text into value: the one kept when its bytes are those last read, else
  // read(text) (a std::optional<Value> that depends on the bytes alone), which is then kept.
  // False when the text is unreadable; value is then untouched.
  template <class Reader>
  bool Read(std::string_view text, Value& value, Reader read) {
    const TWideFieldKey key = WideKeyOf(text);
    if (key.Size != 0 && key.Size == Key_.Size && key.Words[0] == Key_.Words[0] &&
        key.Words[1] == Key_.Words[1] && key.Words[2] == Key_.Words[2]) {
      value = Value_;
      return true;
    }
    const auto fresh = read(text);
    if (!fresh) return false;
    value = *fresh;
    Key_ = key;
    Value_ = *fresh;
    return true;
  }

 private:
  TWideFieldKey Key_;
  Value Value_{};
};

}  // namespace tavgps
