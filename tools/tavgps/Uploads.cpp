/*
 * Command-line waypoints and routes are split at commas and each name and number is checked.
 * ParseWaypoint builds a TWaypoint or sets a reason, and the two validators reuse the same checks,
 * handing CLI11 the reason as the error text. An empty reason means the input passed throughout.
 */
#include "tavgps/Uploads.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cmath>

namespace tavgps::tool {
namespace {

// The whole text must be one finite number: "48.1x" stops at x, short of end, and "inf" parses but
// fails isfinite.
std::optional<double> ParseDegrees(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value);
  if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::vector<std::string> SplitAtCommas(const std::string& text) {
  // Starting with one part keeps empty fields: "A,,B" gives three parts and "" gives one empty
  // part.
  std::vector<std::string> parts(1);
  for (const char ch : text) {
    if (ch == ',') parts.emplace_back();
    else parts.back() += ch;
  }
  return parts;
}

}  // namespace

std::string NameProblem(const std::string& name) {
  if (name.empty()) return "a waypoint name is empty";
  if (name.size() > 16) return "waypoint name \"" + name + "\" is longer than 16 characters";
  for (const char ch : name) {
    // Without the cast, bytes above 0x7F would be negative where char is signed.
    const auto code = static_cast<unsigned char>(ch);
    if (code < 0x20 || code > 0x7E || std::string_view(",*$!\\^~").find(ch) != std::string::npos)
      return "waypoint name \"" + name + "\" holds a character NMEA reserves or cannot carry";
  }
  return {};
}

std::optional<TWaypoint> ParseWaypoint(const std::string& text, std::string& why) {
  const std::vector<std::string> parts = SplitAtCommas(text);
  if (parts.size() != 3) {
    why = "a waypoint is NAME,LAT,LON (e.g. HOME,48.1173,11.5166667), not \"" + text + "\"";
    return std::nullopt;
  }
  // This also clears why for a good name, so why ends empty on success, which WaypointValidator
  // relies on.
  if (why = NameProblem(parts[0]); !why.empty()) return std::nullopt;
  const auto latitude = ParseDegrees(parts[1]);
  if (!latitude || std::fabs(*latitude) > 90) {
    why = "latitude \"" + parts[1] + "\" is not decimal degrees within -90 ... 90";
    return std::nullopt;
  }
  const auto longitude = ParseDegrees(parts[2]);
  if (!longitude || std::fabs(*longitude) > 180) {
    why = "longitude \"" + parts[2] + "\" is not decimal degrees within -180 ... 180";
    return std::nullopt;
  }
  return TWaypoint{parts[0], *latitude, *longitude};
}

CLI::Validator WaypointValidator() {
  return CLI::Validator(
      [](std::string& text) {
        std::string why;
        ParseWaypoint(text, why);
        return why;
      },
      "NAME,LAT,LON");
}

CLI::Validator RouteValidator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        for (const std::string& name : SplitAtCommas(text))
          if (std::string why = NameProblem(name); !why.empty()) return why;
        return {};
      },
      "NAME,NAME...");
}

}  // namespace tavgps::tool
