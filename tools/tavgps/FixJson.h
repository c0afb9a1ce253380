#pragma once
// JSON forms of the component's events and fix records for the replay: fields by their names,
// enumerations by their value names, 8-bit texts read as Latin-1.
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "receiver/TavGPSReceiverX.h"

namespace tavgps::tool {

using TJson = nlohmann::ordered_json;

// "cpNorth"... and "spNone", "spCOM1"...; a value outside the enumeration stays a number.
TJson CardinalPointJson(TCardinalPoint value);
TJson CommPortJson(TCommPort value);
std::string Latin1ToUtf8(std::string_view text);

TJson SatelliteJson(const TSatellite& satellite);
// Every field of the position but the satellite list.
TJson PositionJson(const TGPSPosition& position);
TJson StatusJson(const TReceiverStatus& status);
TJson NavigationJson(const TNavigationInfo& navigation);
// ISO 8601 with milliseconds and Z; null for 0, the component's "no date-time".
TJson UtcJson(double utc);

// The closing summary: fix, satellites, status, navigation, utc, decimal degrees and texts.
TJson SummaryJson(const TTavGPSReceiverX& receiver);

// Assigns every event slot a handler that hands {"event": name, arguments...} to write.
void BindEventWriters(TTavGPSReceiverX& receiver, std::function<void(const TJson&)> write);

}  // namespace tavgps::tool
