/*
 * Copies the control's fix and active waypoint into the host's readings, one getter per value.
 * Results of the calls are not checked, and the sky, FixCurrent and LastFixAgeS are left untouched
 * for the caller to fill.
 */
#include "host/FixReader.h"

#include "host/Owners.h"

namespace {

std::wstring Text(const TBstr& text) { return text.Get() ? text.Get() : L""; }

void ReadNavigation(ITavGPSReceiverAX2* gps, TNavigation& n) {
  TBstr origin, destination;
  gps->GetOriginWaypoint(origin.Receive());
  n.Origin = Text(origin);
  gps->GetDestinationWaypoint(destination.Receive());
  n.Destination = Text(destination);
  gps->GetDestinationRange(&n.RangeNm);
  gps->GetDestinationBearing(&n.BearingTrue);
  gps->GetCrossTrackError(&n.CrossTrackNm);
}

}  // namespace

void ReadFix(ITavGPSReceiverAX2* gps, TReadings& r) {
  gps->GetLatitudeAsDecimalDegrees(&r.Latitude);
  gps->GetLongitudeAsDecimalDegrees(&r.Longitude);
  gps->GetAltitude(&r.Altitude);
  gps->GetSpeed_KMH(&r.SpeedKmh);
  gps->GetSpeed_Knots(&r.SpeedKnots);
  gps->GetHeading(&r.Heading);
  gps->GetUTCDateTime(&r.Utc);
  gps->GetLocalDateTime(&r.Local);
  // These are passed as LONG out parameters and copied over afterwards, so the starting values
  // stand if a call writes nothing.
  LONG quality = 0, mode = 1, used = 0;
  gps->IsFix(&quality);
  gps->GetMode2(&mode);
  gps->GetSatelliteCount(&used);
  r.Quality = quality;
  r.Mode = mode;
  r.SatellitesUsed = used;
  gps->GetPDOP(&r.Pdop);
  gps->GetHDOP(&r.Hdop);
  gps->GetVDOP(&r.Vdop);
  ReadNavigation(gps, r.Navigation);
}
