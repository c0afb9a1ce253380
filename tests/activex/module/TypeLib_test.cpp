// The type library in the module's own file, read back through oleaut32 and compared with the
// interface contract: every entry, every event, the coclass and the enumerations.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"

namespace {

// The automation types as the table writes them; enumerations by name.
const char* const kI4 = "I4";
const char* const kR8 = "R8";
const char* const kBSTR = "BSTR";
const char* const kBOOL = "BOOL";
const char* const kUI1 = "UI1";
// From here on the strings are the enumerations' names in the library itself, because TypeName
// returns a user-defined type's documented name.
const char* const kCP = "TxCardinalPoint";
const char* const kPort = "TxCommPort";
const char* const kBaud = "TxBaudRate";
const char* const kWidth = "TxDataWidth";
const char* const kStop = "TxStopBits";
const char* const kParity = "TxParityBits";

// The direction decides two things in ExpectFunction: which parameter flags are expected and
// whether the library's type has one more pointer level than the table's.
enum TDirection { kIn, kInOut, kRetval };

// Type is written without the pointer that an in-out or retval parameter has in the library. A
// BSTR result is entered as "BSTR", and ExpectFunction expects "BSTR*" in the vtable view.
struct TParam {
  const wchar_t* Name;  // null: a put's value, which has no name in the library
  std::string Type;
  TDirection Direction;
};

// One function of an interface. A property that can be read and written takes two rows with the
// same Name and Id, one for the get and one for the put. Position is used only in failure
// messages; the index at which a row is compared comes from its place in the vector.
struct TEntry {
  int Position;
  const wchar_t* Name;
  INVOKEKIND Kind;
  DISPID Id;
  bool Hidden;
  // In the library's order, with a retval last: the dispatch view check looks for it only at the
  // back.
  std::vector<TParam> Params;
};

// Appends the four in-out parts of an angle to whatever comes before them. DmsInOut({}) gives four
// parameters; with DecDegree in front there are five, and DecDegree stays the first.
std::vector<TParam> DmsInOut(std::vector<TParam> first) {
  for (const wchar_t* n : {L"Degree", L"Minute"}) first.push_back({n, kI4, kInOut});
  first.push_back({L"Second", kR8, kInOut});
  first.push_back({L"Direction", kCP, kInOut});
  return first;
}

// Appends eight input parameters, the four parts of the latitude and then the four of the
// longitude. With the suffix "1" they run from Latitude_Degree1 to Longitude_Direction1.
void AddPoint(std::vector<TParam>& params, const std::wstring& suffix) {
  static std::vector<std::wstring> names;  // keeps the composed names alive for the table
  for (const wchar_t* axis : {L"Latitude_", L"Longitude_"}) {
    const std::pair<const wchar_t*, const char*> parts[] = {
        {L"Degree", kI4}, {L"Minute", kI4}, {L"Second", kR8}, {L"Direction", kCP}};
    for (const auto& [part, type] : parts) {
      names.push_back(std::wstring(axis) + part + suffix);
      params.push_back({nullptr, type, kIn});
      params.back().Name = names.back().c_str();
    }
  }
}
// Eight parts of a point without a suffix and the result: nine parameters, for the functions that
// measure to one given point.
std::vector<TParam> OnePoint() {
  std::vector<TParam> p;
  p.reserve(9);
  AddPoint(p, L"");
  p.push_back({L"Value", kR8, kRetval});
  return p;
}
// Sixteen parts and the result, 17 parameters in all. The suffixes 1 and 2 tell the points apart
// and are part of the names the library must show.
std::vector<TParam> TwoPoints() {
  std::vector<TParam> p;
  AddPoint(p, L"1");
  AddPoint(p, L"2");
  p.push_back({L"Value", kR8, kRetval});
  return p;
}

// The contract of the first interface, built on the first call. The order of the rows is what is
// tested: row i is compared with function i of the vtable view and function 7 + i of the dispatch
// view, so a row put in the middle shifts all the later ones. DISPIDs do not follow the position
// throughout, since a get and its put share one: positions 66 and 67 are both 266. The negative
// ones are the standard DISPIDs for Enabled (-514) and AboutBox (-552).
const std::vector<TEntry>& Entries() {
  static const std::vector<TEntry> entries = {
      {1, L"Version", INVOKE_PROPERTYGET, 201, true, {{L"Value", kR8, kRetval}}},
      {2, L"GetLatitudeAsStr", INVOKE_FUNC, 202, false, {{L"Value", kBSTR, kRetval}}},
      {3, L"GetLongitudeAsStr", INVOKE_FUNC, 203, false, {{L"Value", kBSTR, kRetval}}},
      {4, L"GetLatitudeAsDecimalDegrees", INVOKE_FUNC, 204, false, {{L"Value", kR8, kRetval}}},
      {5, L"GetLongitudeAsDecimalDegrees", INVOKE_FUNC, 205, false, {{L"Value", kR8, kRetval}}},
      {6, L"GetLatitudeAsRadians", INVOKE_FUNC, 206, false, {{L"Value", kR8, kRetval}}},
      {7, L"GetLongitudeAsRadians", INVOKE_FUNC, 207, false, {{L"Value", kR8, kRetval}}},
      {8, L"GetLatitudeParams", INVOKE_FUNC, 208, false, DmsInOut({})},
      {9, L"GetLongitudeParams", INVOKE_FUNC, 209, false, DmsInOut({})},
      {10, L"GetLatitudeDegree", INVOKE_FUNC, 210, false, {{L"Value", kI4, kRetval}}},
      {11, L"GetLatitudeMinute", INVOKE_FUNC, 211, false, {{L"Value", kI4, kRetval}}},
      {12, L"GetLatitudeSecond", INVOKE_FUNC, 212, false, {{L"Value", kR8, kRetval}}},
      {13, L"GetLatitudeDirection", INVOKE_FUNC, 213, false, {{L"Value", kCP, kRetval}}},
      {14, L"GetLongitudeDegree", INVOKE_FUNC, 214, false, {{L"Value", kI4, kRetval}}},
      {15, L"GetLongitudeMinute", INVOKE_FUNC, 215, false, {{L"Value", kI4, kRetval}}},
      {16, L"GetLongitudeSecond", INVOKE_FUNC, 216, false, {{L"Value", kR8, kRetval}}},
      {17, L"GetLongitudeDirection", INVOKE_FUNC, 217, false, {{L"Value", kCP, kRetval}}},
      {18, L"GetSatelliteCount", INVOKE_FUNC, 218, false, {{L"Value", kI4, kRetval}}},
      {19, L"GetAltitude", INVOKE_FUNC, 219, false, {{L"Value", kR8, kRetval}}},
      {20, L"GetSpeed_KMH", INVOKE_FUNC, 220, false, {{L"Value", kR8, kRetval}}},
      {21, L"GetSpeed_Knots", INVOKE_FUNC, 221, false, {{L"Value", kR8, kRetval}}},
      {22, L"GetHeading", INVOKE_FUNC, 222, false, {{L"Value", kR8, kRetval}}},
      {23, L"GetUTCDateTime", INVOKE_FUNC, 223, false, {{L"Value", kR8, kRetval}}},
      {24, L"GetLocalDateTime", INVOKE_FUNC, 224, false, {{L"Value", kR8, kRetval}}},
      {25, L"GetMagnetic_Variation", INVOKE_FUNC, 225, false, {{L"Value", kR8, kRetval}}},
      {26, L"GetMagnetic_Heading", INVOKE_FUNC, 226, false, {{L"Value", kR8, kRetval}}},
      {27, L"GetPDOP", INVOKE_FUNC, 227, false, {{L"Value", kR8, kRetval}}},
      {28, L"GetHDOP", INVOKE_FUNC, 228, false, {{L"Value", kR8, kRetval}}},
      {29, L"GetVDOP", INVOKE_FUNC, 229, false, {{L"Value", kR8, kRetval}}},
      {30, L"GetGeo_Height", INVOKE_FUNC, 230, false, {{L"Value", kR8, kRetval}}},
      {31, L"GetRawData", INVOKE_FUNC, 231, false, {{L"Value", kBSTR, kRetval}}},
      {32, L"IsFix", INVOKE_FUNC, 232, false, {{L"Value", kI4, kRetval}}},
      {33, L"GetMode1", INVOKE_FUNC, 233, false, {{L"Value", kI4, kRetval}}},
      {34, L"GetMode2", INVOKE_FUNC, 234, false, {{L"Value", kI4, kRetval}}},
      {35, L"Open", INVOKE_FUNC, 235, false, {}},
      {36, L"Close", INVOKE_FUNC, 236, false, {}},
      {37, L"IsConnected", INVOKE_FUNC, 237, false, {{L"Value", kPort, kRetval}}},
      {38,
       L"StringToCommPort",
       INVOKE_FUNC,
       238,
       false,
       {{L"Port", kBSTR, kIn}, {L"Value", kPort, kRetval}}},
      {39,
       L"CommPortToString",
       INVOKE_FUNC,
       239,
       false,
       {{L"Port", kPort, kIn}, {L"Value", kBSTR, kRetval}}},
      {40,
       L"KmhToKnots",
       INVOKE_FUNC,
       240,
       false,
       {{L"pSpeed", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {41,
       L"KnotsToKmh",
       INVOKE_FUNC,
       241,
       false,
       {{L"pSpeed", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {42, L"KmToMiles", INVOKE_FUNC, 242, false, {{L"pDist", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {43, L"MilesToKm", INVOKE_FUNC, 243, false, {{L"pDist", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {44,
       L"NauticalMilesToKm",
       INVOKE_FUNC,
       244,
       false,
       {{L"pDist", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {45,
       L"KmToNauticalMiles",
       INVOKE_FUNC,
       245,
       false,
       {{L"pDist", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {46,
       L"MetersToFeet",
       INVOKE_FUNC,
       246,
       false,
       {{L"pDist", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {47,
       L"FeetToMeters",
       INVOKE_FUNC,
       247,
       false,
       {{L"pDist", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {48,
       L"DMSToDecimalDegrees",
       INVOKE_FUNC,
       248,
       false,
       {{L"Degree", kI4, kIn},
        {L"Minute", kI4, kIn},
        {L"Second", kR8, kIn},
        {L"Direction", kCP, kIn},
        {L"Value", kR8, kRetval}}},
      {49,
       L"DMSToRadians",
       INVOKE_FUNC,
       249,
       false,
       {{L"Degree", kI4, kIn},
        {L"Minute", kI4, kIn},
        {L"Second", kR8, kIn},
        {L"Direction", kCP, kIn},
        {L"Value", kR8, kRetval}}},
      {50,
       L"DecimalDegreesToRadians",
       INVOKE_FUNC,
       250,
       false,
       {{L"Degree", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {51,
       L"RadiansToDecimalDegrees",
       INVOKE_FUNC,
       251,
       false,
       {{L"Radian", kR8, kIn}, {L"Value", kR8, kRetval}}},
      {52, L"LatitudeDecimalDegreesToDMS", INVOKE_FUNC, 252, false,
       DmsInOut({{L"DecDegree", kR8, kIn}})},
      {53, L"LatitudeRadiansToDMS", INVOKE_FUNC, 253, false, DmsInOut({{L"Radian", kR8, kIn}})},
      {54, L"LongitudeDecimalDegreesToDMS", INVOKE_FUNC, 254, false,
       DmsInOut({{L"DecDegree", kR8, kIn}})},
      {55, L"LongitudeRadiansToDMS", INVOKE_FUNC, 255, false, DmsInOut({{L"Radian", kR8, kIn}})},
      {56, L"Distance_KM", INVOKE_FUNC, 256, false, TwoPoints()},
      {57, L"DistanceTo_KM", INVOKE_FUNC, 257, false, OnePoint()},
      {58, L"Distance_Miles", INVOKE_FUNC, 258, false, TwoPoints()},
      {59, L"DistanceTo_Miles", INVOKE_FUNC, 259, false, OnePoint()},
      {60, L"Bearing", INVOKE_FUNC, 260, false, TwoPoints()},
      {61, L"BearingTo", INVOKE_FUNC, 261, false, OnePoint()},
      {62,
       L"SendString",
       INVOKE_FUNC,
       262,
       false,
       {{L"str", kBSTR, kIn}, {L"Value", kI4, kRetval}}},
      {63,
       L"SendByte",
       INVOKE_FUNC,
       263,
       false,
       {{L"number", kUI1, kIn}, {L"Value", kI4, kRetval}}},
      {64,
       L"UploadWaypoint",
       INVOKE_FUNC,
       264,
       false,
       {{L"strName", kBSTR, kIn}, {L"dLatitude", kR8, kIn}, {L"dLongitude", kR8, kIn}}},
      {65, L"UploadRoute", INVOKE_FUNC, 265, false, {{L"strRoute", kBSTR, kIn}}},
      {66, L"Port", INVOKE_PROPERTYGET, 266, false, {{L"Value", kPort, kRetval}}},
      {67, L"Port", INVOKE_PROPERTYPUT, 266, false, {{nullptr, kPort, kIn}}},
      {68, L"BaudRate", INVOKE_PROPERTYGET, 267, false, {{L"Value", kBaud, kRetval}}},
      {69, L"BaudRate", INVOKE_PROPERTYPUT, 267, false, {{nullptr, kBaud, kIn}}},
      {70, L"DataWidth", INVOKE_PROPERTYGET, 268, false, {{L"Value", kWidth, kRetval}}},
      {71, L"DataWidth", INVOKE_PROPERTYPUT, 268, false, {{nullptr, kWidth, kIn}}},
      {72, L"StopBits", INVOKE_PROPERTYGET, 269, false, {{L"Value", kStop, kRetval}}},
      {73, L"StopBits", INVOKE_PROPERTYPUT, 269, false, {{nullptr, kStop, kIn}}},
      {74, L"Parity", INVOKE_PROPERTYGET, 270, false, {{L"Value", kParity, kRetval}}},
      {75, L"Parity", INVOKE_PROPERTYPUT, 270, false, {{nullptr, kParity, kIn}}},
      {76, L"EnableDTROnOpen", INVOKE_PROPERTYGET, 271, false, {{L"Value", kBOOL, kRetval}}},
      {77, L"EnableDTROnOpen", INVOKE_PROPERTYPUT, 271, false, {{nullptr, kBOOL, kIn}}},
      {78, L"EnableRTSOnOpen", INVOKE_PROPERTYGET, 272, false, {{L"Value", kBOOL, kRetval}}},
      {79, L"EnableRTSOnOpen", INVOKE_PROPERTYPUT, 272, false, {{nullptr, kBOOL, kIn}}},
      {80, L"ForceCheckSum", INVOKE_PROPERTYGET, 273, false, {{L"Value", kBOOL, kRetval}}},
      {81, L"ForceCheckSum", INVOKE_PROPERTYPUT, 273, false, {{nullptr, kBOOL, kIn}}},
      {82, L"NMEALog", INVOKE_PROPERTYGET, 274, false, {{L"Value", kBOOL, kRetval}}},
      {83, L"NMEALog", INVOKE_PROPERTYPUT, 274, false, {{nullptr, kBOOL, kIn}}},
      {84, L"Delay", INVOKE_PROPERTYGET, 275, false, {{L"Value", kI4, kRetval}}},
      {85, L"Delay", INVOKE_PROPERTYPUT, 275, false, {{nullptr, kI4, kIn}}},
      {86, L"DoubleBuffered", INVOKE_PROPERTYGET, 276, true, {{L"Value", kBOOL, kRetval}}},
      {87, L"DoubleBuffered", INVOKE_PROPERTYPUT, 276, true, {{nullptr, kBOOL, kIn}}},
      {88, L"AlignDisabled", INVOKE_PROPERTYGET, 277, true, {{L"Value", kBOOL, kRetval}}},
      {89, L"VisibleDockClientCount", INVOKE_PROPERTYGET, 278, true, {{L"Value", kI4, kRetval}}},
      {90,
       L"DrawTextBiDiModeFlagsReadingOnly",
       INVOKE_FUNC,
       279,
       false,
       {{L"Value", kI4, kRetval}}},
      {91, L"Enabled", INVOKE_PROPERTYGET, -514, true, {{L"Value", kBOOL, kRetval}}},
      {92, L"Enabled", INVOKE_PROPERTYPUT, -514, true, {{nullptr, kBOOL, kIn}}},
      {93, L"InitiateAction", INVOKE_FUNC, 280, false, {}},
      {94, L"IsRightToLeft", INVOKE_FUNC, 281, false, {{L"Value", kBOOL, kRetval}}},
      {95, L"UseRightToLeftReading", INVOKE_FUNC, 282, false, {{L"Value", kBOOL, kRetval}}},
      {96, L"UseRightToLeftScrollBar", INVOKE_FUNC, 283, false, {{L"Value", kBOOL, kRetval}}},
      {97, L"Visible", INVOKE_PROPERTYGET, 284, true, {{L"Value", kBOOL, kRetval}}},
      {98, L"Visible", INVOKE_PROPERTYPUT, 284, true, {{nullptr, kBOOL, kIn}}},
      {99, L"SetSubComponent", INVOKE_FUNC, 285, false, {{L"IsSubComponent", kBOOL, kIn}}},
      {100, L"AboutBox", INVOKE_FUNC, -552, false, {}},
  };
  return entries;
}

// The star here belongs to the type, as an interface is handed out by pointer. As a retval it gets
// one more, so the vtable view must show ITavGPSSatellites**, and the dispatch view shows
// ITavGPSSatellites* as the result.
const char* const kSatellites = "ITavGPSSatellites*";
const char* const kSatellite = "ITavGPSSatellite*";

// The second interface's own entries, after the 100 it inherits; DISPIDs from 301 on.
const std::vector<TEntry>& SecondEntries() {
  // 51 rows for positions 101 to 151. Six properties take two rows each, which is why the DISPIDs
  // end at 345 and not at 351.
  static const std::vector<TEntry> entries = {
      {101, L"Talkers", INVOKE_PROPERTYGET, 301, false, {{L"Value", kBSTR, kRetval}}},
      {102, L"Talkers", INVOKE_PROPERTYPUT, 301, false, {{nullptr, kBSTR, kIn}}},
      {103, L"Satellites", INVOKE_PROPERTYGET, 302, false, {{L"Value", kSatellites, kRetval}}},
      {104, L"GetSatellitesInViewCount", INVOKE_FUNC, 303, false, {{L"Value", kI4, kRetval}}},
      {105,
       L"WaitForData",
       INVOKE_FUNC,
       304,
       false,
       {{L"TimeoutMs", kI4, kIn}, {L"Value", kBOOL, kRetval}}},
      {106, L"LastErrorText", INVOKE_PROPERTYGET, 305, false, {{L"Value", kBSTR, kRetval}}},
      {107, L"GetOriginWaypoint", INVOKE_FUNC, 306, false, {{L"Value", kBSTR, kRetval}}},
      {108, L"GetDestinationWaypoint", INVOKE_FUNC, 307, false, {{L"Value", kBSTR, kRetval}}},
      {109, L"GetDestinationRange", INVOKE_FUNC, 308, false, {{L"Value", kR8, kRetval}}},
      {110, L"GetDestinationBearing", INVOKE_FUNC, 309, false, {{L"Value", kR8, kRetval}}},
      {111,
       L"GetDestinationBearingMagnetic",
       INVOKE_FUNC,
       310,
       false,
       {{L"Value", kR8, kRetval}}},
      {112, L"GetClosingVelocity", INVOKE_FUNC, 311, false, {{L"Value", kR8, kRetval}}},
      {113, L"GetCrossTrackError", INVOKE_FUNC, 312, false, {{L"Value", kR8, kRetval}}},
      {114, L"GetSteerDirection", INVOKE_FUNC, 313, false, {{L"Value", kI4, kRetval}}},
      {115, L"GetBeaconSignalStrength", INVOKE_FUNC, 314, false, {{L"Value", kR8, kRetval}}},
      {116, L"GetBeaconSignalToNoise", INVOKE_FUNC, 315, false, {{L"Value", kR8, kRetval}}},
      {117, L"GetBeaconFrequency", INVOKE_FUNC, 316, false, {{L"Value", kR8, kRetval}}},
      {118, L"GetBeaconBitRate", INVOKE_FUNC, 317, false, {{L"Value", kR8, kRetval}}},
      {119, L"PromptDelivery", INVOKE_PROPERTYGET, 318, false, {{L"Value", kBOOL, kRetval}}},
      {120, L"PromptDelivery", INVOKE_PROPERTYPUT, 318, false, {{nullptr, kBOOL, kIn}}},
      {121, L"DroppedBytes", INVOKE_PROPERTYGET, 319, false, {{L"Value", kR8, kRetval}}},
      {122, L"LogState", INVOKE_PROPERTYGET, 320, false, {{L"Value", kI4, kRetval}}},
      {123, L"LogLastError", INVOKE_PROPERTYGET, 321, false, {{L"Value", kBSTR, kRetval}}},
      {124, L"ReceiveBufferBytes", INVOKE_PROPERTYGET, 322, false, {{L"Value", kI4, kRetval}}},
      {125, L"ReceiveBufferBytes", INVOKE_PROPERTYPUT, 322, false, {{nullptr, kI4, kIn}}},
      {126, L"LenientFraming", INVOKE_PROPERTYGET, 323, false, {{L"Value", kBOOL, kRetval}}},
      {127, L"LenientFraming", INVOKE_PROPERTYPUT, 323, false, {{nullptr, kBOOL, kIn}}},
      {128, L"GetPseudorangeRms", INVOKE_FUNC, 324, false, {{L"Value", kR8, kRetval}}},
      {129, L"GetErrorEllipseMajor", INVOKE_FUNC, 325, false, {{L"Value", kR8, kRetval}}},
      {130, L"GetErrorEllipseMinor", INVOKE_FUNC, 326, false, {{L"Value", kR8, kRetval}}},
      {131, L"GetErrorEllipseOrientation", INVOKE_FUNC, 327, false, {{L"Value", kR8, kRetval}}},
      {132, L"GetLatitudeError", INVOKE_FUNC, 328, false, {{L"Value", kR8, kRetval}}},
      {133, L"GetLongitudeError", INVOKE_FUNC, 329, false, {{L"Value", kR8, kRetval}}},
      {134, L"GetAltitudeError", INVOKE_FUNC, 330, false, {{L"Value", kR8, kRetval}}},
      {135, L"GetTrueHeading", INVOKE_FUNC, 331, false, {{L"Value", kR8, kRetval}}},
      {136, L"GetTrueHeadingSource", INVOKE_FUNC, 332, false, {{L"Value", kBSTR, kRetval}}},
      {137, L"GetTrueHeadingMode", INVOKE_FUNC, 333, false, {{L"Value", kBSTR, kRetval}}},
      {138, L"GetReceiverText", INVOKE_FUNC, 334, false, {{L"Value", kBSTR, kRetval}}},
      {139, L"GetReceiverTextCount", INVOKE_FUNC, 335, false, {{L"Value", kI4, kRetval}}},
      {140, L"GetFaultLatitudeError", INVOKE_FUNC, 336, false, {{L"Value", kR8, kRetval}}},
      {141, L"GetFaultLongitudeError", INVOKE_FUNC, 337, false, {{L"Value", kR8, kRetval}}},
      {142, L"GetFaultAltitudeError", INVOKE_FUNC, 338, false, {{L"Value", kR8, kRetval}}},
      {143, L"GetFaultSatellite", INVOKE_FUNC, 339, false, {{L"Value", kI4, kRetval}}},
      {144, L"GetFaultProbability", INVOKE_FUNC, 340, false, {{L"Value", kR8, kRetval}}},
      {145, L"GetFaultBias", INVOKE_FUNC, 341, false, {{L"Value", kR8, kRetval}}},
      {146, L"GetFaultBiasDeviation", INVOKE_FUNC, 342, false, {{L"Value", kR8, kRetval}}},
      {147, L"GetPositionModes", INVOKE_FUNC, 343, false, {{L"Value", kBSTR, kRetval}}},
      {148, L"Source", INVOKE_PROPERTYGET, 344, false, {{L"Value", kBSTR, kRetval}}},
      {149, L"Source", INVOKE_PROPERTYPUT, 344, false, {{nullptr, kBSTR, kIn}}},
      {150, L"AutoReconnect", INVOKE_PROPERTYGET, 345, false, {{L"Value", kBOOL, kRetval}}},
      {151, L"AutoReconnect", INVOKE_PROPERTYPUT, 345, false, {{nullptr, kBOOL, kIn}}},
  };
  return entries;
}

// The collection: Item is the default member (DISPID 0), _NewEnum the enumerator (DISPID -4).
const std::vector<TEntry>& CollectionEntries() {
  // _NewEnum has "IUnknown" without a star because the library stores it as the plain automation
  // type VT_UNKNOWN and not as a pointer to a described interface, which is how Item's result
  // appears.
  static const std::vector<TEntry> entries = {
      {1,
       L"Item",
       INVOKE_PROPERTYGET,
       0,
       false,
       {{L"Index", kI4, kIn}, {L"Value", kSatellite, kRetval}}},
      {2, L"Count", INVOKE_PROPERTYGET, 1, false, {{L"Value", kI4, kRetval}}},
      {3, L"_NewEnum", INVOKE_PROPERTYGET, -4, true, {{L"Value", "IUnknown", kRetval}}},
  };
  return entries;
}

// Read-only properties of one satellite, with DISPIDs equal to their positions. They may repeat
// numbers used by other interfaces, since a DISPID only has to be unique within its own interface.
const std::vector<TEntry>& SatelliteEntries() {
  static const std::vector<TEntry> entries = {
      {1, L"PseudoRandomCode", INVOKE_PROPERTYGET, 1, false, {{L"Value", kI4, kRetval}}},
      {2, L"Elevation", INVOKE_PROPERTYGET, 2, false, {{L"Value", kI4, kRetval}}},
      {3, L"Azimuth", INVOKE_PROPERTYGET, 3, false, {{L"Value", kI4, kRetval}}},
      {4, L"SignalToNoiseRatio", INVOKE_PROPERTYGET, 4, false, {{L"Value", kI4, kRetval}}},
      {5, L"Used", INVOKE_PROPERTYGET, 5, false, {{L"Value", kBOOL, kRetval}}},
      {6, L"Talker", INVOKE_PROPERTYGET, 6, false, {{L"Value", kBSTR, kRetval}}},
      {7, L"System", INVOKE_PROPERTYGET, 7, false, {{L"Value", kBSTR, kRetval}}},
      {8, L"SatelliteNumber", INVOKE_PROPERTYGET, 8, false, {{L"Value", kI4, kRetval}}},
      {9, L"Signals", INVOKE_PROPERTYGET, 9, false, {{L"Value", "ITavGPSSignals*", kRetval}}},
  };
  return entries;
}

// Has the same shape and the same DISPIDs as the satellite collection; only the item type differs.
// Signals in SatelliteEntries returns this interface.
const std::vector<TEntry>& SignalCollectionEntries() {
  static const std::vector<TEntry> entries = {
      {1,
       L"Item",
       INVOKE_PROPERTYGET,
       0,
       false,
       {{L"Index", kI4, kIn}, {L"Value", "ITavGPSSignal*", kRetval}}},
      {2, L"Count", INVOKE_PROPERTYGET, 1, false, {{L"Value", kI4, kRetval}}},
      {3, L"_NewEnum", INVOKE_PROPERTYGET, -4, true, {{L"Value", "IUnknown", kRetval}}},
  };
  return entries;
}

// The item type of the signal collection: two read-only numbers.
const std::vector<TEntry>& SignalEntries() {
  static const std::vector<TEntry> entries = {
      {1, L"SignalId", INVOKE_PROPERTYGET, 1, false, {{L"Value", kI4, kRetval}}},
      {2, L"SignalToNoiseRatio", INVOKE_PROPERTYGET, 2, false, {{L"Value", kI4, kRetval}}},
  };
  return entries;
}

// Needs no kind and no hidden flag, because EveryEventInOrder expects a visible method for each
// row. Events return nothing, so no row has a retval.
struct TEvent {
  const wchar_t* Name;
  DISPID Id;
  std::vector<TParam> Params;
};

// The rows are compared by index, from function 0 on. The DISPIDs overlap those of the first
// interface, 201 being both OnReceive and Version, which is no conflict: events belong to an
// interface of their own that the client implements.
const std::vector<TEvent>& Events() {
  static const std::vector<TEvent> events = {
      {L"OnReceive", 201, {}},
      {L"OnLatitudeChange",
       202,
       {{L"Degree", kI4, kIn},
        {L"Minute", kI4, kIn},
        {L"Second", kR8, kIn},
        {L"Direction", kCP, kIn}}},
      {L"OnLongitudeChange",
       203,
       {{L"Degree", kI4, kIn},
        {L"Minute", kI4, kIn},
        {L"Second", kR8, kIn},
        {L"Direction", kCP, kIn}}},
      {L"OnAltitudeChange", 204, {{L"Value", kR8, kIn}}},
      {L"OnSpeedChange", 205, {{L"Value", kR8, kIn}}},
      {L"OnHeadingChange", 206, {{L"Value", kR8, kIn}}},
      {L"OnPosition2DChange", 207, {{L"Latitude", kR8, kIn}, {L"Longitude", kR8, kIn}}},
      {L"OnPosition3DChange",
       208,
       {{L"Latitude", kR8, kIn}, {L"Longitude", kR8, kIn}, {L"Altitude", kR8, kIn}}},
      {L"OnConnect", 209, {{L"Port", kPort, kIn}}},
      {L"OnDisconnect", 210, {{L"Port", kPort, kIn}}},
      {L"OnSatellitesReceive", 211, {}},
      {L"OnArrival", 212, {{L"Waypoint", kBSTR, kIn}, {L"CircleRadius", kR8, kIn}}},
  };
  return events;
}

// Drops the upper half of each character, which is enough for the ASCII names and GUIDs here. Its
// result goes into messages and also into the type names that TypeName returns for comparison.
std::string Narrow(const std::wstring& w) { return std::string(w.begin(), w.end()); }

// Writes capital hex digits in braces, and the tests compare the text exactly, so the GUIDs in the
// tables have to be written the same way.
std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

// The type of one element as the table writes it.
std::string TypeName(ITypeInfo* owner, const TYPEDESC& t) {
  // Unwraps the description one level at a time. The owner is passed along because a reference to
  // another type has meaning only in the type info that holds it.
  switch (t.vt) {
    case VT_I4:
      return kI4;
    case VT_R8:
      return kR8;
    case VT_BSTR:
      return kBSTR;
    case VT_BOOL:
      return kBOOL;
    case VT_UI1:
      return kUI1;
    case VT_UNKNOWN:
      return "IUnknown";
    case VT_PTR:
      // Each pointer level adds a star behind the inner name: a pointer to VT_I4 becomes "I4*",
      // and a pointer to a pointer to ITavGPSSignal becomes "ITavGPSSignal**".
      return TypeName(owner, *t.lptdesc) + "*";
    case VT_USERDEFINED: {
      TComPtr<ITypeInfo> ref;
      // The texts with a question mark match no row in the tables, so a reference that cannot be
      // resolved turns up as a failed comparison that names the problem.
      if (FAILED(owner->GetRefTypeInfo(t.hreftype, ref.Receive()))) return "?unresolved";
      TBstr name;
      ref->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr);
      return name.Get() ? Narrow(name.Get()) : "?";
    }
    default:
      // Not only for surprises: ExpectFunction counts on this form for the two return types
      // without a name here, "VT 25" for HRESULT and "VT 24" for void.
      return "VT " + std::to_string(t.vt);
  }
}

// Loads the library anew for each test and supplies the two helpers on which the tests rest:
// InfoOf finds a type by its GUID, and ExpectFunction compares one function with one table row.
class TypeLibTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // REGKIND_NONE reads the library from the file without registering it, so these tests neither
    // need nor change the registry.
    const HRESULT hr = LoadTypeLibEx(ShippedModulePath().c_str(), REGKIND_NONE, library_.Receive());
    ASSERT_HR(S_OK, hr);
  }

  // Yields the dispatch view for a dual interface. A GUID that is not in the library records a
  // failure and returns an empty pointer, so callers assert the result before using it. A fatal
  // assertion is not possible here, as GoogleTest allows those only in functions returning void.
  TComPtr<ITypeInfo> InfoOf(const wchar_t* guid) {
    GUID g{};
    CLSIDFromString(const_cast<LPOLESTR>(guid), &g);
    TComPtr<ITypeInfo> info;
    const HRESULT hr = library_->GetTypeInfoOfGuid(g, info.Receive());
    EXPECT_HR(S_OK, hr) << Narrow(guid) << " " << Hex(hr);
    return info;
  }

  // Compares the function at index with a table row. The vtable view shows every parameter and
  // an HRESULT; the dispatch view turns a retval parameter into the result, as IDispatch sees it.
  void ExpectFunction(ITypeInfo* info, UINT index, const std::wstring& what, INVOKEKIND kind,
                      DISPID id, bool hidden, std::vector<TParam> params, bool vtableView) {
    // The caller's text is a label, one space and the function's name, such as "#40 KmhToKnots" or
    // "event OnArrival". The whole text goes into the trace, and the part after the first space is
    // the name expected from the library.
    SCOPED_TRACE(Narrow(what) + (vtableView ? " (vtable view)" : " (dispatch view)"));
    FUNCDESC* f = nullptr;
    ASSERT_HR(S_OK, info->GetFuncDesc(index, &f));
    EXPECT_EQ(f->memid, id);
    EXPECT_EQ(f->invkind, kind);
    EXPECT_EQ((f->wFuncFlags & FUNCFLAG_FHIDDEN) != 0, hidden);
    // Row 40, KmhToKnots, shows the difference. In the vtable view it returns an HRESULT and has
    // two parameters, pSpeed and an R8* for the result. In the dispatch view it returns R8 and
    // only pSpeed is left.
    std::string result = vtableView ? "VT 25" : "VT 24";  // VT_HRESULT, VT_VOID
    if (!vtableView && !params.empty() && params.back().Direction == kRetval) {
      result = params.back().Type;
      // Changes this call's own copy. The table's row stays whole for the next view, and from here
      // on the names, the count and the flags are all checked against the shortened list.
      params.pop_back();
    }
    EXPECT_EQ(TypeName(info, f->elemdescFunc.tdesc), result);

    // GetNames gives the function's name first and then the parameters' names. The longest list in
    // the tables is the name and the 17 parameters of a function between two points, so 40 leaves
    // room.
    BSTR names[40] = {};
    UINT count = 0;
    EXPECT_HR(S_OK, info->GetNames(f->memid, names, 40, &count));
    std::vector<std::wstring> got;
    for (UINT i = 0; i < count; ++i) {
      got.push_back(names[i] ? names[i] : L"");
      // The strings belong to the caller once GetNames has returned them, so each is freed as soon
      // as it is copied.
      SysFreeString(names[i]);
    }
    // A put's value has no name; every other parameter is named. By DISPID the vtable view
    // finds a property's get first, so the names of a put are only visible in the dispatch view.
    std::vector<std::wstring> want = {what.substr(what.find(' ') + 1)};
    for (const TParam& p : params)
      if (p.Name) want.push_back(p.Name);
    if (!(vtableView && kind == INVOKE_PROPERTYPUT)) EXPECT_EQ(got, want);

    // Fatal, because the loop below indexes the library's parameter array by the length of the
    // table's list.
    ASSERT_EQ(static_cast<size_t>(f->cParams), params.size());
    for (size_t i = 0; i < params.size(); ++i) {
      SCOPED_TRACE("parameter " + std::to_string(i + 1));
      const ELEMDESC& e = f->lprgelemdescParam[i];
      // Keeps just the three direction bits. Any other flag on a parameter is left out of the
      // comparison.
      const USHORT flags =
          e.paramdesc.wParamFlags & (PARAMFLAG_FIN | PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
      const std::string type = TypeName(info, e.tdesc);
      // The kRetval case is reached in the vtable view only, since the dispatch view has taken
      // that parameter off the list above. For a row such as GetLatitudeParams, Degree must be
      // flagged both in and out and have the type "I4*".
      switch (params[i].Direction) {
        case kIn:
          EXPECT_EQ(flags, PARAMFLAG_FIN);
          EXPECT_EQ(type, params[i].Type);
          break;
        case kInOut:
          EXPECT_EQ(flags, PARAMFLAG_FIN | PARAMFLAG_FOUT);
          EXPECT_EQ(type, params[i].Type + "*");
          break;
        case kRetval:
          EXPECT_EQ(flags, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
          EXPECT_EQ(type, params[i].Type + "*");
          break;
      }
    }
    // The description is the type info's memory and goes back to the same object that gave it out.
    info->ReleaseFuncDesc(f);
  }

  TComPtr<ITypeLib> library_;
};

// The identity under which clients and the registry find the library. Version 3.12 and locale
// 0x409 are also the ones the registration tests look up, there as the keys 3.c and 409.
TEST_F(TypeLibTest, LibraryAttributes) {
  TLIBATTR* a = nullptr;
  ASSERT_HR(S_OK, library_->GetLibAttr(&a));
  EXPECT_EQ(GuidText(a->guid), L"{8FD82D05-42EC-4494-B570-24C795BBF344}");
  EXPECT_EQ(a->lcid, 0x0409u);
  EXPECT_EQ(a->wMajorVerNum, 3);
  EXPECT_EQ(a->wMinorVerNum, 12);
  EXPECT_EQ(a->syskind, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32) << "the module's own platform";
  EXPECT_TRUE(a->wLibFlags & LIBFLAG_FCONTROL);
  library_->ReleaseTLibAttr(a);
  TBstr name, help;
  // The index -1 asks for the name and help text of the library itself; indexes from 0 on are its
  // types.
  ASSERT_HR(S_OK, library_->GetDocumentation(-1, name.Receive(), help.Receive(), nullptr, nullptr));
  EXPECT_STREQ(name.Get(), L"TavGPSReceiverAXControl");
  EXPECT_STREQ(help.Get(), L"TavGPSReceiverAXControl Library");
}

// Pins the order of the types as well as their identity, since each row is compared with the type
// at the same index. A new type needs a row at the place where it stands in the library.
TEST_F(TypeLibTest, TypeDescriptions) {
  struct TType {
    const wchar_t* Name;
    TYPEKIND Kind;
    const wchar_t* Guid;
    WORD Major, Minor;
    // When this is null, the loop compares no help text for the type.
    const wchar_t* Help;  // null: none
  };
  // The interface, its successor, the satellite collection and item, the events (version
  // 3.12), the class, the six enumerations, then the signal collection and item.
  const TType types[] = {
      {L"ITavGPSReceiverAX", TKIND_DISPATCH, L"{EE0028FA-F0CB-4509-8450-DD0E5006F552}", 3, 12,
       L"Dispatch interface for TavGPSReceiverAX Control"},
      {L"ITavGPSReceiverAX2", TKIND_DISPATCH, L"{EFA79F59-9F05-49FB-831B-0CB87050CEC2}", 3, 12,
       L"Dispatch interface 2 for TavGPSReceiverAX Control"},
      {L"ITavGPSSatellites", TKIND_DISPATCH, L"{A30F1492-F61F-4DA4-B74F-7F98A870A6E0}", 3, 12,
       L"The satellites in view when the collection was taken"},
      {L"ITavGPSSatellite", TKIND_DISPATCH, L"{9E9FF1EF-2B74-40B6-914F-9EC171835330}", 3, 12,
       L"One satellite in view"},
      {L"ITavGPSReceiverAXEvents", TKIND_DISPATCH, L"{89D72E6D-9333-4C64-9D09-B72FA98370FD}", 3,
       12, L"Events interface for TavGPSReceiverAX Control"},
      {L"TavGPSReceiverAX", TKIND_COCLASS, L"{AC4BD744-08AF-4AFD-A49B-A4D4AC05FD6D}", 3, 12,
       L"TavGPSReceiverAX Control"},
      {L"TxCardinalPoint", TKIND_ENUM, L"{41F33740-7CFD-45BF-A27F-7AB01DE000D3}", 1, 0, nullptr},
      {L"TxCommPort", TKIND_ENUM, L"{BD2938BD-1484-4A2F-82F1-2C5C2BC4887E}", 1, 0, nullptr},
      {L"TxBaudRate", TKIND_ENUM, L"{CAF19F41-5105-4EDD-AA4D-79D43262BE8E}", 1, 0, nullptr},
      {L"TxDataWidth", TKIND_ENUM, L"{DE4BD1C9-F34F-47B9-AABA-8EE3500810C8}", 1, 0, nullptr},
      {L"TxStopBits", TKIND_ENUM, L"{EF8DDE16-CAE1-42BB-A52F-E73D3A5702D5}", 1, 0, nullptr},
      {L"TxParityBits", TKIND_ENUM, L"{C0F23D73-F2F8-465B-9185-8357D9F40C45}", 1, 0, nullptr},
      {L"ITavGPSSignals", TKIND_DISPATCH, L"{0CD98A0F-A601-4A87-AA2C-7B02FD9F777A}", 3, 12,
       L"The signals of one satellite in view"},
      {L"ITavGPSSignal", TKIND_DISPATCH, L"{1DF09E39-0724-4822-A4EE-941225371BC1}", 3, 12,
       L"One signal of a satellite in view"},
  };
  // Checked first and fatally: a type missing from the table or from the library would otherwise
  // shift the later rows and report a string of misleading differences.
  ASSERT_EQ(library_->GetTypeInfoCount(), std::size(types));
  for (UINT i = 0; i < std::size(types); ++i) {
    const TType& want = types[i];
    SCOPED_TRACE(Narrow(want.Name));
    TBstr name, help;
    library_->GetDocumentation(static_cast<INT>(i), name.Receive(), help.Receive(), nullptr,
                               nullptr);
    EXPECT_STREQ(name.Get(), want.Name);
    if (want.Help) EXPECT_STREQ(help.Get(), want.Help);
    TComPtr<ITypeInfo> info;
    ASSERT_HR(S_OK, library_->GetTypeInfo(i, info.Receive()));
    TYPEATTR* a = nullptr;
    ASSERT_HR(S_OK, info->GetTypeAttr(&a));
    EXPECT_EQ(a->typekind, want.Kind);
    // Clients compiled against the library hold on to these GUIDs, so a changed one is a break in
    // the contract even if the name and the members stay the same.
    EXPECT_EQ(GuidText(a->guid), want.Guid);
    EXPECT_EQ(a->wMajorVerNum, want.Major);
    EXPECT_EQ(a->wMinorVerNum, want.Minor);
    info->ReleaseTypeAttr(a);
  }
}

// Takes each table row through both views of the dual interface: the dispatch view that late-bound
// callers see and the vtable view that compiled callers use.
TEST_F(TypeLibTest, EveryEntryOfTheInterfaceInOrder) {
  TComPtr<ITypeInfo> dispatchView = InfoOf(L"{EE0028FA-F0CB-4509-8450-DD0E5006F552}");
  ASSERT_TRUE(dispatchView);
  TYPEATTR* a = nullptr;
  ASSERT_HR(S_OK, dispatchView->GetTypeAttr(&a));
  EXPECT_TRUE(a->wTypeFlags & TYPEFLAG_FDUAL);
  // A dual interface's dispatch view counts the inherited functions too: three of IUnknown and
  // four of IDispatch come before ours, so entry 1 has index 7.
  EXPECT_EQ(a->cFuncs, 7 + 100) << "IUnknown and IDispatch, then the 100 entries";
  dispatchView->ReleaseTypeAttr(a);

  HREFTYPE ref = 0;
  // For a dual interface the special index -1 leads from the dispatch view to its vtable partner.
  // The handle is then resolved by the same type info that returned it.
  ASSERT_HR(S_OK, dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref));
  TComPtr<ITypeInfo> vtableView;
  ASSERT_HR(S_OK, dispatchView->GetRefTypeInfo(ref, vtableView.Receive()));
  ASSERT_HR(S_OK, vtableView->GetTypeAttr(&a));
  EXPECT_EQ(a->typekind, TKIND_INTERFACE);
  EXPECT_EQ(a->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION),
            TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
  // The vtable view lists only the functions declared by the interface itself, so the same entries
  // are 100 here against 107 above, and their indexes start at 0.
  EXPECT_EQ(a->cFuncs, 100);
  vtableView->ReleaseTypeAttr(a);

  const auto& entries = Entries();
  // Makes sure the table itself is complete. A row lost from it would otherwise leave the last
  // entry of the library unchecked.
  ASSERT_EQ(entries.size(), 100u);
  for (size_t i = 0; i < entries.size(); ++i) {
    const TEntry& e = entries[i];
    const std::wstring what = L"#" + std::to_wstring(e.Position) + L" " + e.Name;
    // The same row is checked twice, at index i here and at 7 + i in the dispatch view, with the
    // last argument choosing which shape of the signature is expected.
    ExpectFunction(vtableView.Get(), static_cast<UINT>(i), what, e.Kind, e.Id, e.Hidden, e.Params,
                   true);
    ExpectFunction(dispatchView.Get(), static_cast<UINT>(7 + i), what, e.Kind, e.Id, e.Hidden,
                   e.Params, false);
    // Early-bound clients call entry n through vtable slot 7 + n - 1.
    FUNCDESC* f = nullptr;
    ASSERT_HR(S_OK, vtableView->GetFuncDesc(static_cast<UINT>(i), &f));
    // The offset is in bytes and so depends on the module's platform. Entry 1 lies at 7 * 8 = 56
    // in a 64-bit module and at 28 in a 32-bit one; entry 100 lies at 106 * 8 = 848 in the 64-bit
    // one.
    EXPECT_EQ(f->oVft, static_cast<SHORT>((7 + i) * sizeof(void*))) << Narrow(what);
    vtableView->ReleaseFuncDesc(f);
  }
}

// A dual interface after the `inherited` functions of its base: its dispatch view lists them
// all, its vtable view only its own, in order, at the slots after the base's, and its base is
// `base` (vtable view).
void ExpectDualInterface(ITypeInfo* dispatchView, const wchar_t* base, UINT inherited,
                         const std::vector<TEntry>& entries,
                         const std::function<void(ITypeInfo*, UINT, const TEntry&, bool)>& check) {
  // ExpectFunction belongs to the fixture and this is a free function, so callers pass it in as
  // check, along with the label they want in the messages. A fatal failure in here ends this
  // function only; the calling test goes on.
  TYPEATTR* a = nullptr;
  ASSERT_HR(S_OK, dispatchView->GetTypeAttr(&a));
  EXPECT_TRUE(a->wTypeFlags & TYPEFLAG_FDUAL);
  // The inherited functions count in this view. For the second interface that is 107 + 51 = 158,
  // for the satellite collection 7 + 3 = 10.
  EXPECT_EQ(static_cast<size_t>(a->cFuncs), inherited + entries.size());
  dispatchView->ReleaseTypeAttr(a);

  HREFTYPE ref = 0;
  // As above, -1 asks for the vtable partner, the view in which the real base interface can be
  // seen.
  ASSERT_HR(S_OK, dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref));
  TComPtr<ITypeInfo> vtableView;
  ASSERT_HR(S_OK, dispatchView->GetRefTypeInfo(ref, vtableView.Receive()));
  ASSERT_HR(S_OK, vtableView->GetTypeAttr(&a));
  EXPECT_EQ(a->typekind, TKIND_INTERFACE);
  EXPECT_EQ(a->wTypeFlags & (TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION),
            TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION);
  EXPECT_EQ(static_cast<size_t>(a->cFuncs), entries.size());
  // One base only, so index 0 below is that base, and the slots before our own entries are all
  // inherited through it.
  EXPECT_EQ(a->cImplTypes, 1);
  vtableView->ReleaseTypeAttr(a);
  HREFTYPE baseRef = 0;
  TComPtr<ITypeInfo> baseInfo;
  ASSERT_HR(S_OK, vtableView->GetRefTypeOfImplType(0, &baseRef));
  ASSERT_HR(S_OK, vtableView->GetRefTypeInfo(baseRef, baseInfo.Receive()));
  TBstr baseName;
  baseInfo->GetDocumentation(MEMBERID_NIL, baseName.Receive(), nullptr, nullptr, nullptr);
  // Compared by name: ITavGPSReceiverAX for the second interface, IDispatch for the collections
  // and their items.
  EXPECT_STREQ(baseName.Get(), base);

  for (size_t i = 0; i < entries.size(); ++i) {
    check(vtableView.Get(), static_cast<UINT>(i), entries[i], true);
    // The inherited count is an index in the dispatch view and a slot number in the vtable, and it
    // shifts both in the same way. In the vtable view the interface's own functions start at 0.
    check(dispatchView, static_cast<UINT>(inherited + i), entries[i], false);
    FUNCDESC* f = nullptr;
    ASSERT_HR(S_OK, vtableView->GetFuncDesc(static_cast<UINT>(i), &f));
    // For the second interface the first own entry, Talkers, lies at slot 107, which is byte 856
    // in a 64-bit module. A function added to the first interface would move it and break compiled
    // clients of the second.
    EXPECT_EQ(f->oVft, static_cast<SHORT>((inherited + i) * sizeof(void*)))
        << Narrow(entries[i].Name);
    vtableView->ReleaseFuncDesc(f);
  }
}

// The second interface derives from the first and adds its entries after the first's 100, so a
// client of the first finds every entry where it was.
TEST_F(TypeLibTest, SecondInterfaceDerivesFromTheFirstAndAddsItsEntries) {
  TComPtr<ITypeInfo> dispatchView = InfoOf(L"{EFA79F59-9F05-49FB-831B-0CB87050CEC2}");
  ASSERT_TRUE(dispatchView);
  // The base's functions are the seven of IUnknown and IDispatch and the 100 of the first
  // interface, so the own entries begin at index 107 of the dispatch view.
  ExpectDualInterface(dispatchView.Get(), L"ITavGPSReceiverAX", 7 + 100, SecondEntries(),
                      [&](ITypeInfo* info, UINT index, const TEntry& e, bool vtable) {
                        ExpectFunction(info, index,
                                       L"#" + std::to_wstring(e.Position) + L" " + e.Name, e.Kind,
                                       e.Id, e.Hidden, e.Params, vtable);
                      });
  // Its dispatch view carries the first interface's entries unchanged, by name and DISPID.
  const auto& first = Entries();
  for (size_t i = 0; i < first.size(); ++i) {
    const TEntry& e = first[i];
    // Only the dispatch view is used here, because the vtable view of the derived interface does
    // not list inherited functions. The indexes are those of the first interface's own dispatch
    // view.
    ExpectFunction(dispatchView.Get(), static_cast<UINT>(7 + i),
                   L"#" + std::to_wstring(e.Position) + L" " + e.Name, e.Kind, e.Id, e.Hidden,
                   e.Params, false);
  }
  // No DISPID of the second interface's own is one of the first's.
  for (const TEntry& mine : SecondEntries()) {
    // A late-bound caller names a function by its DISPID alone, so a number used in both tables
    // would make one call mean two things. The comparison runs across the tables, because within
    // one table a get and its put share a number on purpose.
    for (const TEntry& old : first) {
      EXPECT_NE(mine.Id, old.Id) << Narrow(mine.Name) << " reuses the DISPID of "
                                 << Narrow(old.Name);
    }
  }
}

// Checks the four small interfaces that a client reaches from the Satellites property: collection,
// satellite, its signals and a single signal. Each derives straight from IDispatch.
TEST_F(TypeLibTest, SatelliteCollectionAndItemInterfaces) {
  TComPtr<ITypeInfo> collection = InfoOf(L"{A30F1492-F61F-4DA4-B74F-7F98A870A6E0}");
  TComPtr<ITypeInfo> item = InfoOf(L"{9E9FF1EF-2B74-40B6-914F-9EC171835330}");
  ASSERT_TRUE(collection);
  ASSERT_TRUE(item);
  auto check = [&](const wchar_t* type) {
    // Builds the callback for one interface. The type name is captured by value because it is a
    // parameter of the outer lambda and is gone by the time the inner one runs; the rest is taken
    // by reference from the test, which outlives the calls.
    return [&, type](ITypeInfo* info, UINT index, const TEntry& e, bool vtable) {
      ExpectFunction(info, index, std::wstring(type) + L" " + e.Name, e.Kind, e.Id, e.Hidden,
                     e.Params, vtable);
    };
  };
  // Seven inherited functions put Item at index 7 of the dispatch view and at vtable slot 7.
  ExpectDualInterface(collection.Get(), L"IDispatch", 7, CollectionEntries(),
                      check(L"ITavGPSSatellites"));
  ExpectDualInterface(item.Get(), L"IDispatch", 7, SatelliteEntries(),
                      check(L"ITavGPSSatellite"));
  TComPtr<ITypeInfo> signals = InfoOf(L"{0CD98A0F-A601-4A87-AA2C-7B02FD9F777A}");
  TComPtr<ITypeInfo> signal = InfoOf(L"{1DF09E39-0724-4822-A4EE-941225371BC1}");
  ASSERT_TRUE(signals);
  ASSERT_TRUE(signal);
  // Reuses the same checks with the signal tables. Signals hang below a satellite in the same way
  // as satellites hang below the control.
  ExpectDualInterface(signals.Get(), L"IDispatch", 7, SignalCollectionEntries(),
                      check(L"ITavGPSSignals"));
  ExpectDualInterface(signal.Get(), L"IDispatch", 7, SignalEntries(), check(L"ITavGPSSignal"));
}

// The events are a plain dispatch interface, so there is one view to check and no vtable slots.
TEST_F(TypeLibTest, EveryEventInOrder) {
  TComPtr<ITypeInfo> info = InfoOf(L"{89D72E6D-9333-4C64-9D09-B72FA98370FD}");
  ASSERT_TRUE(info);
  TYPEATTR* a = nullptr;
  ASSERT_HR(S_OK, info->GetTypeAttr(&a));
  EXPECT_EQ(a->typekind, TKIND_DISPATCH);
  // Not dual: a host receives events through IDispatch::Invoke and needs no vtable layout to
  // implement the sink.
  EXPECT_FALSE(a->wTypeFlags & TYPEFLAG_FDUAL);
  // Without a dual partner the count covers the events alone, with no inherited seven in front, so
  // row i is function i. The fatal check also keeps the indexes below valid.
  ASSERT_EQ(a->cFuncs, 12);
  info->ReleaseTypeAttr(a);
  const auto& events = Events();
  for (size_t i = 0; i < events.size(); ++i) {
    const TEvent& e = events[i];
    // As no event has a retval, the dispatch view check expects void as the return type and the
    // full parameter list.
    ExpectFunction(info.Get(), static_cast<UINT>(i), std::wstring(L"event ") + e.Name, INVOKE_FUNC,
                   e.Id, false, e.Params, false);
  }
}

// The coclass tells a development tool what it gets when it creates the control: which interface
// variables of the class have and where its events come from.
TEST_F(TypeLibTest, CoclassIsACreatableControlWithItsDefaultInterfaceAndSource) {
  TComPtr<ITypeInfo> info = InfoOf(L"{AC4BD744-08AF-4AFD-A49B-A4D4AC05FD6D}");
  ASSERT_TRUE(info);
  TYPEATTR* a = nullptr;
  ASSERT_HR(S_OK, info->GetTypeAttr(&a));
  // The mask picks out two flags, marked as a control and creatable by clients, and leaves any
  // others unchecked.
  EXPECT_EQ(a->wTypeFlags & (TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE),
            TYPEFLAG_FCONTROL | TYPEFLAG_FCANCREATE);
  // Fatal and exact, so that the indexes in the loop are valid and an interface added to the class
  // has to be added to the list too.
  ASSERT_EQ(a->cImplTypes, 3);
  info->ReleaseTypeAttr(a);
  // The second interface is the default; the first stays implemented for its clients.
  const std::pair<const wchar_t*, INT> impls[] = {
      {L"ITavGPSReceiverAX2", IMPLTYPEFLAG_FDEFAULT},
      {L"ITavGPSReceiverAX", 0},
      {L"ITavGPSReceiverAXEvents", IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE}};
  for (UINT i = 0; i < std::size(impls); ++i) {
    INT flags = 0;
    EXPECT_HR(S_OK, info->GetImplTypeFlags(i, &flags));
    // Compares all the flags, not a mask. There are two defaults, one for calls into the control
    // and one, marked as a source, for the events it fires; a second default among the incoming
    // interfaces would fail here.
    EXPECT_EQ(flags, impls[i].second) << Narrow(impls[i].first);
    HREFTYPE ref = 0;
    TComPtr<ITypeInfo> impl;
    ASSERT_HR(S_OK, info->GetRefTypeOfImplType(i, &ref));
    // The handle leads to the interface's own description, whose name shows that the entry at this
    // index is the expected one and not merely one with the same flags.
    ASSERT_HR(S_OK, info->GetRefTypeInfo(ref, impl.Receive()));
    TBstr name;
    impl->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr);
    EXPECT_STREQ(name.Get(), impls[i].first);
  }
}

// Client code uses these members by name, and compiled clients have the numbers built in, so both
// are fixed for each member.
TEST_F(TypeLibTest, EnumerationsKeepTheComponentsNamesAndValues) {
  struct TEnum {
    const wchar_t* Guid;
    std::vector<std::wstring> Names;  // member n has the value n
  };
  // spNone takes the value 0, so the number in a port's name is also its value: spCOM1 is 1 and
  // spCOM254 is 254, which makes 255 members.
  std::vector<std::wstring> ports = {L"spNone"};
  for (int n = 1; n <= 254; ++n) ports.push_back(L"spCOM" + std::to_wstring(n));
  // The place in the list is the expected value, so the order matters and a member can only be
  // added at the end. A baud rate's value is its index and not its speed: br009600 is 6.
  const TEnum enums[] = {
      {L"{41F33740-7CFD-45BF-A27F-7AB01DE000D3}", {L"cpNorth", L"cpSouth", L"cpEast", L"cpWest"}},
      {L"{BD2938BD-1484-4A2F-82F1-2C5C2BC4887E}", ports},
      {L"{CAF19F41-5105-4EDD-AA4D-79D43262BE8E}",
       {L"br000110", L"br000300", L"br000600", L"br001200", L"br002400", L"br004800", L"br009600",
        L"br014400", L"br019200", L"br038400", L"br056000", L"br057600", L"br115200", L"br128000",
        L"br256000", L"br460800", L"br921600"}},
      {L"{DE4BD1C9-F34F-47B9-AABA-8EE3500810C8}", {L"dw5Bits", L"dw6Bits", L"dw7Bits", L"dw8Bits"}},
      {L"{EF8DDE16-CAE1-42BB-A52F-E73D3A5702D5}", {L"sb1Bit", L"sb1_5Bits", L"sb2Bits"}},
      {L"{C0F23D73-F2F8-465B-9185-8357D9F40C45}",
       {L"pbNone", L"pbOdd", L"pbEven", L"pbMark", L"pbSpace"}},
  };
  for (const TEnum& want : enums) {
    SCOPED_TRACE(Narrow(want.Guid));
    TComPtr<ITypeInfo> info = InfoOf(want.Guid);
    ASSERT_TRUE(info);
    TYPEATTR* a = nullptr;
    ASSERT_HR(S_OK, info->GetTypeAttr(&a));
    // Compares the size before the members, so that a member the library has in excess is noticed
    // and the loop stays within the names in the table.
    ASSERT_EQ(static_cast<size_t>(a->cVars), want.Names.size());
    info->ReleaseTypeAttr(a);
    for (UINT i = 0; i < want.Names.size(); ++i) {
      VARDESC* v = nullptr;
      ASSERT_HR(S_OK, info->GetVarDesc(i, &v));
      TBstr name;
      // The name is looked up through the member's id, as the variable description itself holds
      // only the id and the value.
      info->GetDocumentation(v->memid, name.Receive(), nullptr, nullptr, nullptr);
      EXPECT_EQ(std::wstring(name.Get() ? name.Get() : L""), want.Names[i]);
      EXPECT_EQ(v->varkind, VAR_CONST);
      // A constant stored with any type other than VT_I4 counts as -1, which equals no index, so a
      // wrong type fails just as a wrong value does.
      EXPECT_EQ(V_VT(v->lpvarValue) == VT_I4 ? V_I4(v->lpvarValue) : -1, static_cast<LONG>(i))
          << Narrow(want.Names[i]);
      info->ReleaseVarDesc(v);
    }
  }
}

}  // namespace
