#pragma once
// The bundled recording (data/sample_route.nmea), built into the program: simulate plays it when
// given no FILE, wherever the program has been copied to.
#include <string_view>

namespace tavgps::tool {

std::string_view SampleRoute();

}  // namespace tavgps::tool
