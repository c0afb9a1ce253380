#pragma once
// The waypoints and routes monitor uploads, checked before anything is opened: a receiver
// takes a sentence with a bad field silently or not at all.
#include <optional>
#include <string>

namespace CLI {
class Validator;
}

namespace tavgps::tool {

struct TWaypoint {
  std::string Name;
  double Latitude = 0, Longitude = 0;
};

// A name for an NMEA field: 1 to 16 printable ASCII characters, none of , * $ ! \ ^ ~.
// Empty when it is one; else why not.
std::string NameProblem(const std::string& name);
// NAME,LAT,LON with signed decimal degrees, latitude within +-90, longitude within +-180.
// Nothing, with the reason in why, when the text is not one.
std::optional<TWaypoint> ParseWaypoint(const std::string& text, std::string& why);
CLI::Validator WaypointValidator();
// Waypoint names separated by commas, each a name as above.
CLI::Validator RouteValidator();

}  // namespace tavgps::tool
