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

// A GGA whose altitude is its number, so that every sentence decoded raises an altitude change
// (numbers start at 1: the altitude before the first fix is 0). For streams whose every sentence
// must be seen decoded, in order.
inline std::string Numbered(int n) {
  return Line("$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9," + std::to_string(n) +
              ",M,46.9,M,,");
}

// What a multi-constellation receiver sends besides its fix, about 470 bytes an epoch.
inline std::string RestOfEpoch() {
  return Line("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W") +
         Line("$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K") +
         Line("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1") +
         Line("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00") +
         Line("$GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00") +
         Line("$GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00") +
         Line("$GPGLL,4916.45,N,12311.12,W,225444,A") +
         Line("$GPZDA,201530.00,04,07,2002,00,00");
}

}  // namespace tavgps::test
