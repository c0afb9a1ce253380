/*
 * Builds waypoint and route sentences by joining fields after a fixed header, then closing them in
 * Finish. Neither builder checks the caller's text, so ReservedCharacter has to be asked
 * beforehand, allowing commas for a route but not for a name. No state is kept between calls.
 */
#include "nmea/OutboundSentences.h"

#include "geo/Angles.h"
#include "geo/CoordinateText.h"
#include "nmea/Checksum.h"

namespace tavgps {
namespace {

// Appends "*", the checksum in two uppercase hexadecimal digits and the line end.
std::string Finish(std::string sentence) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  // Taken before the "*" is appended, so the sum covers only the text passed in. The mask keeps
  // both Hex indexes below 16: 0x47 gives "4", then "7".
  const auto sum = static_cast<std::uint32_t>(NMEAChecksum(sentence)) & 0xFFu;
  sentence += '*';
  sentence += Hex[sum >> 4];
  sentence += Hex[sum & 0xFu];
  sentence += "\r\n";
  return sentence;
}

}  // namespace

// The minute fraction rounds, and carries at 10000, as the coordinate texts do.
std::string WaypointSentence(std::string_view name, double latitude, double longitude) {
  const TDMSAngle lat = geo::LatitudeDecimalDegreesToDMS(latitude);
  const TDMSAngle lon = geo::LongitudeDecimalDegreesToDMS(longitude);
  std::string s = "$GPWPL,";
  s += FormatCoordinateDDMM(lat.Degree, lat.Minute, lat.Second, 2, '.');
  s += lat.Direction == cpSouth ? ",S," : ",N,";
  s += FormatCoordinateDDMM(lon.Degree, lon.Minute, lon.Second, 3, '.');
  s += lon.Direction == cpWest ? ",W," : ",E,";
  s += name;
  return Finish(std::move(s));
}

std::size_t ReservedCharacter(std::string_view text, bool commasAllowed) {
  // The explicit lengths keep the NUL in the set; without them the view would end before it.
  const std::string_view reserved = commasAllowed ? std::string_view("\r\n$!*\0", 6)
                                                  : std::string_view("\r\n$!*,\0", 7);
  return text.find_first_of(reserved);
}

std::string RouteSentence(std::string_view route) {
  std::string s = "$GPRTE,1,1,c,0,";
  s += route;
  return Finish(std::move(s));
}

}  // namespace tavgps
