#include "nmea/GnssSystems.h"

#include <array>

namespace tavgps {
namespace {

struct TTalkerSystem {
  char Talker[3];
  std::uint8_t System;
};

// BD and QZ are the talkers older receivers give BeiDou and QZSS.
constexpr std::array<TTalkerSystem, 7> TalkerSystems = {{
    {"GL", gsGLONASS}, {"GA", gsGalileo}, {"GB", gsBeiDou}, {"BD", gsBeiDou}, {"GQ", gsQZSS},
    {"QZ", gsQZSS},    {"GI", gsNavIC},
}};

}  // namespace

std::uint8_t NumberingOfTalker(std::string_view talker) {
  for (const TTalkerSystem& row : TalkerSystems) {
    if (IsTalker(talker, row.Talker)) return row.System;
  }
  return ByNumber;
}

}  // namespace tavgps
