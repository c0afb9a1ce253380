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

TSatelliteName Name(std::uint8_t system, std::int32_t number) { return {system, number}; }

}  // namespace

std::uint8_t NumberingOfTalker(std::string_view talker) {
  for (const TTalkerSystem& row : TalkerSystems) {
    if (IsTalker(talker, row.Talker)) return row.System;
  }
  return ByNumber;
}

TSatelliteName NameSatellite(std::uint8_t numbering, std::int32_t n) {
  switch (numbering) {
    case ByNumber:
      if (n >= 1 && n <= 32) return Name(gsGPS, n);
      if (n >= 33 && n <= 64) return Name(gsSBAS, n + 87);
      if (n >= 65 && n <= 96) return Name(gsGLONASS, n - 64);
      if (n >= 120 && n <= 158) return Name(gsSBAS, n);
      if (n >= 193 && n <= 200) return Name(gsQZSS, n - 192);
      if (n >= 201 && n <= 237) return Name(gsBeiDou, n - 200);
      if (n >= 301 && n <= 336) return Name(gsGalileo, n - 300);
      if (n >= 401 && n <= 463) return Name(gsBeiDou, n - 400);
      return Name(gsUnknown, n);
    case gsGLONASS:
      return Name(gsGLONASS, n >= 65 && n <= 96 ? n - 64 : n);
    case gsGalileo:
      return Name(gsGalileo, n >= 301 && n <= 336 ? n - 300 : n);
    case gsBeiDou:
      if (n >= 201 && n <= 237) return Name(gsBeiDou, n - 200);
      return Name(gsBeiDou, n >= 401 && n <= 463 ? n - 400 : n);
    case gsQZSS:
      return Name(gsQZSS, n >= 193 && n <= 202 ? n - 192 : n);
    default:
      return Name(numbering, n);
  }
}

}  // namespace tavgps
