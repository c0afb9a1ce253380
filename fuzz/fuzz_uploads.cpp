// The waypoint and route uploads from any name, route text and coordinates (the first 16
// bytes; the rest splits into the name and the route at the first NUL). A text the component
// takes goes out as exactly one sentence: "$", no line end, NUL, "$", "!" or "*" inside, the
// checksum of what it covers, "\r\n"; any other text is refused with EReceiverError, unsent.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "base/ReceiverError.h"
#include "nmea/Checksum.h"
#include "nmea/OutboundSentences.h"
#include "receiver/TavGPSReceiverX.h"

namespace {

void CheckLine(const std::string& line, std::size_t fields) {
  if (line.size() < 6 || line[0] != '$' || line.compare(line.size() - 2, 2, "\r\n") != 0)
    std::abort();
  const std::string_view body(line.data(), line.size() - 5);
  if (line[line.size() - 5] != '*') std::abort();
  if (body.find_first_of(std::string_view("\r\n$!*\0", 6), 1) != std::string_view::npos)
    std::abort();
  char digits[3];
  std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(tavgps::NMEAChecksum(body)));
  if (line.compare(line.size() - 4, 2, digits) != 0) std::abort();
  // A waypoint keeps its field count whatever its name.
  if (fields != 0 && static_cast<std::size_t>(std::count(body.begin(), body.end(), ',')) != fields)
    std::abort();
}

bool Refused(const std::function<void()>& upload) {
  try {
    upload();
  } catch (const tavgps::EReceiverError&) {
    return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tavgps;
  if (size < 16) return 0;
  double latitude = 0, longitude = 0;
  std::memcpy(&latitude, data, 8);
  std::memcpy(&longitude, data + 8, 8);
  const std::string_view rest(reinterpret_cast<const char*>(data + 16), size - 16);
  const std::size_t nul = rest.find('\0');
  const std::string_view name = rest.substr(0, nul);
  const std::string_view route = nul == std::string_view::npos ? rest : rest.substr(nul + 1);
  // No port: a text that is taken is then sent nowhere.
  TTavGPSReceiverX rx(TReceiverServices{nullptr, nullptr, nullptr});
  const bool nameOk = ReservedCharacter(name, false) == std::string_view::npos;
  const bool routeOk = ReservedCharacter(route, true) == std::string_view::npos;
  if (Refused([&] { rx.UploadWaypoint(name, latitude, longitude); }) == nameOk) std::abort();
  if (Refused([&] { rx.UploadRoute(route); }) == routeOk) std::abort();
  if (nameOk) CheckLine(WaypointSentence(name, latitude, longitude), 5);
  if (routeOk) CheckLine(RouteSentence(route), 0);
  return 0;
}
