#pragma once
// The sentences the component sends to a receiver: a waypoint ($GPWPL) and a route ($GPRTE),
// each with its checksum and line end.
#include <cstddef>
#include <string>
#include <string_view>

namespace tavgps {

// Latitude and longitude are signed decimal degrees; the name goes in unchanged.
std::string WaypointSentence(std::string_view name, double latitude, double longitude);
// The route text (waypoint names separated by commas) goes in unchanged, as route 1 of 1.
std::string RouteSentence(std::string_view route);

// The position of the first character that a field of these sentences cannot carry without
// making it another sentence or a broken one (a line end, a NUL, "$", "!", "*"; and "," where
// the text is one field), or npos.
std::size_t ReservedCharacter(std::string_view text, bool commasAllowed);

}  // namespace tavgps
