#pragma once
// Which satellite system a satellite number belongs to, as the GSV and GSA sentences tell it.
// Systems are numbered as the NMEA 4.11 system id: 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou,
// 5 QZSS, 6 NavIC; 0 for one that cannot be told.
#include <cstdint>
#include <string_view>

namespace tavgps {

constexpr std::uint8_t gsUnknown = 0;
constexpr std::uint8_t gsGPS = 1;
constexpr std::uint8_t gsGLONASS = 2;

// The two letters of a sentence's talker, empty for a sentence shorter than its address.
inline std::string_view TalkerOf(std::string_view sentence) {
  return sentence.size() >= 3 ? sentence.substr(1, 2) : std::string_view();
}

// Whether the talker is the two letters given: compared as two characters, as it is for every
// satellite, with no library compare.
inline bool IsTalker(std::string_view talker, const char (&id)[3]) {
  return talker.size() == 2 && talker[0] == id[0] && talker[1] == id[1];
}

// A satellite of a GSV under that talker: the talker names its system, and the combined
// talker GN goes by the number as NMEA 2.3 receivers count (1-64 GPS and SBAS, 65-96 GLONASS).
std::uint8_t SatelliteSystem(std::string_view talker, std::int32_t number);

// The system of a GSA's NMEA 4.11 system id, which names the system of all its satellites;
// gsUnknown for one outside 1-6. A GSA without one places them as a GSV of its talker would.
inline std::uint8_t SystemOfId(std::int32_t id) {
  return id >= 1 && id <= 6 ? static_cast<std::uint8_t>(id) : gsUnknown;
}

}  // namespace tavgps
