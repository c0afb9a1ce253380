#pragma once
// JSON forms of the component's events and fix records for the replay: fields by their names,
// enumerations by their value names, 8-bit texts read as Latin-1.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "receiver/TavGPSReceiverX.h"
#include "tavgps/JsonWriter.h"

namespace tavgps::tool {

// "cpNorth"... and "spNone", "spCOM1"...; a value outside the enumeration stays a number.
void WriteCardinalPoint(TJsonWriter& json, TCardinalPoint value);
void WriteCommPort(TJsonWriter& json, TCommPort value);

// With sky, after the first interface's fields: "system" (its name, "" unknown), "svid" (the
// number within it) and "signals" ([{"id", "snr"}] in id order).
void WriteSatellite(TJsonWriter& json, const TSatellite& satellite, bool sky = false);
// Every field of the position but the satellite list.
void WritePosition(TJsonWriter& json, const TGPSPosition& position);
void WriteStatus(TJsonWriter& json, const TReceiverStatus& status);
void WriteNavigation(TJsonWriter& json, const TNavigationInfo& navigation);
void WriteAccuracy(TJsonWriter& json, const TAccuracyInfo& accuracy);
void WriteFaultDetection(TJsonWriter& json, const TFaultDetection& faults);
// ISO 8601 with milliseconds and Z; nothing for 0, the component's "no date-time", or a value
// that names no date.
std::optional<std::string> UtcText(double utc);
// The same text at out, which has room for kUtcTextRoom bytes; its end, or null for nothing.
constexpr std::size_t kUtcTextRoom = 24;
char* UtcTextAt(char* out, double utc);

// The closing summary line: fix, satellites, status, navigation, utc, decimal degrees, texts,
// then accuracy, trueHeading, receiverText, faultDetection and positionModes, each only once a
// sentence has given it.
void WriteSummary(TJsonWriter& json, const TTavGPSReceiverX& receiver, bool sky = false);

// Where the event writers write; it must outlive the handlers bound to it.
struct TEventSink {
  TJsonWriter& Json;
  // Runs after a line once Json holds FullAt bytes or more (after every line for 0).
  std::function<void()> Full;
  std::size_t FullAt = 0;
  bool Sky = false;  // satellites with their system, number and signals
};

// Assigns every event slot a handler that writes {"event": name, arguments...} as a line of
// sink.Json and then calls sink.Full when the writer holds FullAt bytes or more.
void BindEventWriters(TTavGPSReceiverX& receiver, TEventSink& sink);

}  // namespace tavgps::tool
