#include "base/FloatText.h"

#include <algorithm>
#include <charconv>

namespace tavgps {

std::string FormatGeneral15(double value, char separator) {
  if (value == 0.0) return "0";  // also for -0.0, which is not below zero
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  std::string text(buffer, result.ptr);
  std::replace(text.begin(), text.end(), '.', separator);
  return text;
}

std::optional<double> ParseDecimal(std::string_view text, char separator) {
  std::string plain(text);
  if (separator != '.') {
    // A "." in a text written with another separator is not a decimal point.
    if (plain.find('.') != std::string::npos) return std::nullopt;
    std::replace(plain.begin(), plain.end(), separator, '.');
  }
  double value = 0.0;
  const char* end = plain.data() + plain.size();
  const auto result = std::from_chars(plain.data(), end, value, std::chars_format::fixed);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

}  // namespace tavgps
