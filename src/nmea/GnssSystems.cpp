#include "nmea/GnssSystems.h"

#include <array>

namespace tavgps {
namespace {

struct TTalkerSystem {
  char Talker[3];
  std::uint8_t System;
};

// BD and QZ are the talkers older receivers give BeiDou and QZSS.
constexpr std::array<TTalkerSystem, 8> TalkerSystems = {{
    {"GP", 1}, {"GL", 2}, {"GA", 3}, {"GB", 4}, {"BD", 4}, {"GQ", 5}, {"QZ", 5}, {"GI", 6},
}};

std::uint8_t SystemByNumber(std::int32_t number) {
  if (number >= 1 && number <= 64) return gsGPS;  // 33-64: SBAS, listed beside GPS
  if (number >= 65 && number <= 96) return gsGLONASS;
  return gsUnknown;
}

}  // namespace

std::uint8_t SatelliteSystem(std::string_view talker, std::int32_t number) {
  if (IsTalker(talker, "GN")) return SystemByNumber(number);
  for (const TTalkerSystem& row : TalkerSystems) {
    if (IsTalker(talker, row.Talker)) return row.System;
  }
  return gsUnknown;
}

}  // namespace tavgps
