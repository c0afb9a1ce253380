/*
 * Builds the name and value rows that the host paints and dumps, working from one set of readings
 * and never calling the control. One row list serves a current fix and another its absence; both
 * carry the same twelve names in the same order, so a layout measured from one also fits the
 * other.
 */
#include "host/FixLabels.h"

#include <algorithm>

#include "host/UnitText.h"

namespace {

// Without a fix none is used, whatever count the receiver's GGA carries.
std::wstring Satellites(const TReadings& r) {
  // A satellite counts as tracked when its Snr is above 0; the rest still count as in view.
  const auto tracked = std::count_if(r.Sky.begin(), r.Sky.end(),
                                     [](const TSkySatellite& s) { return s.Snr > 0; });
  const std::wstring used = r.FixCurrent ? Format(L"%ld used", r.SatellitesUsed) : L"none used";
  return used + Format(L", %zu in view, %ld tracked", r.Sky.size(), static_cast<long>(tracked));
}

std::wstring Waypoint(const TNavigation& n) {
  // A negative RangeNm means no range was received; an empty destination alone does not make the
  // waypoint inactive.
  if (n.Destination.empty() && n.RangeNm < 0) return L"(none active)";
  return (n.Origin.empty() ? std::wstring() : n.Origin + L" \u2192 ") + n.Destination;
}

std::wstring RangeAndBearing(const TNavigation& n) {
  if (n.RangeNm < 0) return L"(no range received)";
  // One nautical mile is 1.852 km, so 10 nm reads "10.000 nm (18.52 km)".
  return Format(L"%.3f nm (%.2f km), bearing %.1f\u00B0 true, off track %.3f nm", n.RangeNm,
                n.RangeNm * 1.852, n.BearingTrue, n.CrossTrackNm);
}

}  // namespace

std::vector<TLabel> FixLabels(const TReadings& r) {
  // Time, satellites and navigation rows keep their values here, as they do not depend on a
  // current fix.
  if (!r.FixCurrent) {
    const std::wstring none = L"no fix";
    return {
        {L"Latitude", none},
        {L"Longitude", none},
        {L"Altitude", none},
        {L"Speed", none},
        {L"Heading", none},
        {L"Fix", r.LastFixAgeS < 0 ? none : Format(L"no fix, last fix %ld s ago", r.LastFixAgeS)},
        {L"DOP", none},
        {L"Satellites", Satellites(r)},
        {L"UTC", DateTimeText(r.Utc)},
        {L"Local time", DateTimeText(r.Local)},
        {L"Waypoint", Waypoint(r.Navigation)},
        {L"Range", RangeAndBearing(r.Navigation)},
    };
  }
  return {
      {L"Latitude", LatitudeText(r.Latitude) + Format(L"  (%.6f\u00B0)", r.Latitude)},
      {L"Longitude", LongitudeText(r.Longitude) + Format(L"  (%.6f\u00B0)", r.Longitude)},
      {L"Altitude", Format(L"%.1f m", r.Altitude)},
      {L"Speed", Format(L"%.2f km/h  (%.2f kn)", r.SpeedKmh, r.SpeedKnots)},
      {L"Heading", Format(L"%.1f\u00B0 true", r.Heading)},
      {L"Fix", FixKindText(r.Quality, r.Mode)},
      {L"DOP", Format(L"PDOP %.2f  HDOP %.2f  VDOP %.2f", r.Pdop, r.Hdop, r.Vdop)},
      {L"Satellites", Satellites(r)},
      {L"UTC", DateTimeText(r.Utc)},
      {L"Local time", DateTimeText(r.Local)},
      {L"Waypoint", Waypoint(r.Navigation)},
      {L"Range", RangeAndBearing(r.Navigation)},
  };
}
