#pragma once
// The address of a sentence: its first six characters, "$" and talker included.
#include <cstring>
#include <string_view>

namespace tavgps {

constexpr std::size_t AddressLength = 6;

// True when the sentence starts with the six-character address, case-sensitively.
inline bool HasAddress(std::string_view sentence, std::string_view address) {
  return sentence.size() >= AddressLength &&
         std::memcmp(sentence.data(), address.data(), AddressLength) == 0;
}

}  // namespace tavgps
