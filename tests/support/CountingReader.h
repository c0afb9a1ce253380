#pragma once
// A field reading for the memo tests: tells fields apart by all their bytes, refuses one that
// starts with "x", and counts its calls.
#include <optional>
#include <string>
#include <string_view>

namespace tavgps::test {

struct TCountingReader {
  int Calls = 0;
  std::optional<std::string> operator()(std::string_view text) {
    ++Calls;
    if (!text.empty() && text[0] == 'x') return std::nullopt;
    return std::string(text);
  }
};

}  // namespace tavgps::test
