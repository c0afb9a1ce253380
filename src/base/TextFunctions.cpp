/*
 * Stateless helpers that cut, count and pad text; out-of-range positions or widths yield empty
 * text rather than an exception.
 */
#include "base/TextFunctions.h"

#include <algorithm>

namespace tavgps {

std::string SafeCopy(std::string_view text, std::int32_t start, std::int32_t count) {
  if (start < 1 || count < 1) return {};
  const auto first = static_cast<std::size_t>(start) - 1;
  const auto length = static_cast<std::size_t>(count);
  // Testing first against the size beforehand keeps the unsigned subtraction from wrapping.
  // "GPGGA" with start 4 and count 3 leaves 2 characters, so the result is empty.
  if (first > text.size() || text.size() - first < length) return {};
  return std::string(text.substr(first, length));
}

std::int32_t CommaCount(std::string_view text) {
  return static_cast<std::int32_t>(std::count(text.begin(), text.end(), ','));
}

std::string LeftPad(std::string_view text, std::int32_t width, char fill) {
  if (width < 1) return {};
  const auto target = static_cast<std::size_t>(width);
  if (text.size() >= target) return std::string(text.substr(0, target));
  std::string result(target - text.size(), fill);
  result.append(text);
  return result;
}

}  // namespace tavgps
