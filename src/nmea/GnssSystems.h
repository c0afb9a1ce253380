#pragma once
// Which satellite system a satellite number belongs to, as the GSV and GSA sentences tell it.
// Systems are numbered as the NMEA 4.11 system id: 1 GPS, 2 GLONASS, 3 Galileo, 4 BeiDou,
// 5 QZSS, 6 NavIC; 0 for one that cannot be told.
#include <cstdint>
#include <optional>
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

// A satellite listed as used in a GSA: its system id when the sentence has one (NMEA 4.11),
// else as a GSV of the same talker would place it.
std::uint8_t UsedSatelliteSystem(std::string_view talker, std::optional<std::int32_t> systemId,
                                 std::int32_t number);

}  // namespace tavgps
