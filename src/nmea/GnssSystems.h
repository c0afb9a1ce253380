#pragma once
// Which satellite a number of a GSV or GSA sentence names: its system and its number within
// that system. Receivers number satellites in several ways, and a GSA may use another way than
// the GSV of the same satellite:
// - one range per system across all systems (NMEA 2.x and 4.0, most receivers under the
//   combined talker GN): GPS 1-32, SBAS 33-64 (120-151) and 120-158, GLONASS 65-96,
//   QZSS 193-200, BeiDou 201-237 and 401-463, Galileo 301-336;
// - numbers within the system (NMEA 4.11 and receivers naming the system by talker or GSA
//   system id): GLONASS 1-32, Galileo 1-36, BeiDou 1-63, QZSS 1-10, NavIC 1-14; a talker or id
//   of one system also takes that system's range of the first way.
// QZSS 201 and 202 of a few receivers' first way cannot be told from BeiDou 1 and 2: they are
// BeiDou.
#include <cstdint>
#include <string_view>

#include "base/SatelliteSky.h"

namespace tavgps {

// The two letters of a sentence's talker, empty for a sentence shorter than its address.
inline std::string_view TalkerOf(std::string_view sentence) {
  return sentence.size() >= 3 ? sentence.substr(1, 2) : std::string_view();
}

// Whether the talker is the two letters given: compared as two characters, as it is for every
// satellite, with no library compare.
inline bool IsTalker(std::string_view talker, const char (&id)[3]) {
  return talker.size() == 2 && talker[0] == id[0] && talker[1] == id[1];
}

// How a sentence numbers its satellites: ByNumber (one range per system), or the system it
// names, whose numbers are within it.
constexpr std::uint8_t ByNumber = 0xFF;

// The numbering of a sentence of that talker: the systems' own talkers (GL, GA, GB and BD,
// GQ and QZ, GI) name their system; GP (which lists SBAS and, on some receivers, QZSS beside
// GPS), GN and any other go by number.
// Inline, as it is for every GSV and GSA.
inline std::uint8_t NumberingOfTalker(std::string_view talker) {
  if (talker.size() != 2) return ByNumber;
  // BD and QZ are the talkers older receivers give BeiDou and QZSS.
  const auto is = [talker](char second) { return talker[1] == second; };
  switch (talker[0]) {
    case 'G':
      if (is('L')) return gsGLONASS;
      if (is('A')) return gsGalileo;
      if (is('B')) return gsBeiDou;
      if (is('Q')) return gsQZSS;
      if (is('I')) return gsNavIC;
      return ByNumber;
    case 'B':
      return is('D') ? std::uint8_t{gsBeiDou} : ByNumber;
    case 'Q':
      return is('Z') ? std::uint8_t{gsQZSS} : ByNumber;
    default:
      return ByNumber;
  }
}

// The numbering of a GSA with an NMEA 4.11 system id: GPS (1, which lists SBAS too) goes by
// number, 2-6 name their system; any other id names a system not known, whose satellites
// match none of the GSVs'.
inline std::uint8_t NumberingOfSystemId(std::int32_t id) {
  if (id == 1) return ByNumber;
  return id >= 2 && id <= 6 ? static_cast<std::uint8_t>(id) : std::uint8_t{gsUnknown};
}

struct TSatelliteName {
  constexpr TSatelliteName(std::uint8_t system, std::int32_t number)
      : System(system), Number(number) {}
  std::uint8_t System;
  std::int32_t Number;
};

// The satellite a number names under a numbering; a number in no range is of no known system,
// and keeps the number as sent. Inline: it runs for every satellite.
inline TSatelliteName NameSatellite(std::uint8_t numbering, std::int32_t n) {
  switch (numbering) {
    case ByNumber:
      if (n >= 1 && n <= 32) return TSatelliteName(gsGPS, n);
      if (n >= 33 && n <= 64) return TSatelliteName(gsSBAS, n + 87);
      if (n >= 65 && n <= 96) return TSatelliteName(gsGLONASS, n - 64);
      if (n >= 120 && n <= 158) return TSatelliteName(gsSBAS, n);
      if (n >= 193 && n <= 200) return TSatelliteName(gsQZSS, n - 192);
      if (n >= 201 && n <= 237) return TSatelliteName(gsBeiDou, n - 200);
      if (n >= 301 && n <= 336) return TSatelliteName(gsGalileo, n - 300);
      if (n >= 401 && n <= 463) return TSatelliteName(gsBeiDou, n - 400);
      return TSatelliteName(gsUnknown, n);
    case gsGLONASS:
      return TSatelliteName(gsGLONASS, n >= 65 && n <= 96 ? n - 64 : n);
    case gsGalileo:
      return TSatelliteName(gsGalileo, n >= 301 && n <= 336 ? n - 300 : n);
    case gsBeiDou:
      if (n >= 201 && n <= 237) return TSatelliteName(gsBeiDou, n - 200);
      return TSatelliteName(gsBeiDou, n >= 401 && n <= 463 ? n - 400 : n);
    case gsQZSS:
      return TSatelliteName(gsQZSS, n >= 193 && n <= 202 ? n - 192 : n);
    default:
      return TSatelliteName(numbering, n);
  }
}

}  // namespace tavgps
