/*
 * Builds CLI11 validators for numeric options. Each wraps a lambda that returns an empty string to
 * accept the text or the message that refuses it, and leaves the text itself unchanged.
 */
#include "tavgps/NumberChecks.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>
#include <string>

namespace tavgps::tool {
namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

}  // namespace

CLI::Validator AboveZero() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        double value = 0;
        // The finite test also stops NaN, for which value <= 0 is false.
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value) || value <= 0)
          return "must be a number above 0, not " + Quoted(text);
        return {};
      },
      "");
}

CLI::Validator WholeFrom(std::int64_t least, std::int64_t most) {
  return CLI::Validator(
      [least, most](std::string& text) -> std::string {
        std::int64_t value = 0;
        const char* end = text.data() + text.size();
        const auto result = std::from_chars(text.data(), end, value);
        // from_chars stops at the first character it cannot use: "12x" yields 12 but leaves ptr
        // short of end, and a number beyond 64 bits sets ec.
        if (result.ec == std::errc() && result.ptr == end && value >= least && value <= most)
          return {};
        if (most == INT64_MAX)
          return "must be a whole number, " + std::to_string(least) + " or more, not " +
                 Quoted(text);
        return "must be a whole number from " + std::to_string(least) + " to " +
               std::to_string(most) + ", not " + Quoted(text);
      },
      "");
}

}  // namespace tavgps::tool
