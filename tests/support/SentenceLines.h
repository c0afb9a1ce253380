#pragma once
// Sentences as a receiver sends them: the body with its checksum, and the whole line.
#include <cstdio>
#include <string>
#include <string_view>

#include "nmea/Checksum.h"

namespace tavgps::test {

// The body from "$" to before "*" with "*" and its two-digit checksum appended.
inline std::string WithChecksum(std::string_view body) {
  char digits[4];
  std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(NMEAChecksum(body)));
  return std::string(body) + "*" + digits;
}

// A whole line as the receiver sends it.
inline std::string Line(std::string_view body) { return WithChecksum(body) + "\r\n"; }

}  // namespace tavgps::test
