/*
 * Reads the current fix from the control with one call per value and lays it out as text lines
 * with padded labels. Latitude and longitude are also returned as numbers, so callers need not
 * parse the text. The helpers turn strings, dates and directions into display text.
 */
#include "host/FixPanel.h"

#include <oleauto.h>

#include <cstdio>

namespace {

std::wstring Format(const wchar_t* format, ...) {
  // Holds 159 characters and the terminator, so each formatted piece has to stay below that.
  wchar_t text[160];
  va_list args;
  va_start(args, format);
  std::vswprintf(text, 160, format, args);
  va_end(args);
  return text;
}

// Takes ownership: the text is copied, then the BSTR freed, and the caller must not use it again.
// Null gives an empty string, and SysFreeString accepts null.
std::wstring Take(BSTR text) {
  std::wstring s = text ? text : L"";
  SysFreeString(text);
  return s;
}

// The value is an OLE date, counted in days from 30 December 1899: 2.5 is 1900-01-01 12:00:00.
// Exactly 0 is taken as no time at all.
std::wstring DateTime(double value) {
  SYSTEMTIME t = {};
  if (value == 0 || !VariantTimeToSystemTime(value, &t)) return L"(none)";
  return Format(L"%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
}

const wchar_t* Hemisphere(TxCardinalPoint p) {
  switch (p) {
    case cpSouth: return L"S";
    case cpEast: return L"E";
    case cpWest: return L"W";
    default: return L"N";
  }
}

// Seconds are padded to two digits before the point: 48, 7, 5.25 and cpNorth give 48° 07' 05.250"
// N.
std::wstring Dms(LONG degree, LONG minute, double second, TxCardinalPoint direction) {
  return Format(L"%ld\u00B0 %02ld' %06.3f\" %ls", degree, minute, second, Hemisphere(direction));
}

}  // namespace

TFixLines ReadFix(ITavGPSReceiverAX* gps) {
  TFixLines fix;
  BSTR text = nullptr;
  gps->GetLatitudeAsStr(&text);
  const std::wstring latText = Take(text);
  // Take has freed the first string. Without this reset, a call that writes nothing would leave
  // the old pointer to be freed twice.
  text = nullptr;
  gps->GetLongitudeAsStr(&text);
  const std::wstring lonText = Take(text);
  gps->GetLatitudeAsDecimalDegrees(&fix.Latitude);
  gps->GetLongitudeAsDecimalDegrees(&fix.Longitude);
  // The statuses of the calls are not checked, so these starting values are what is shown for
  // anything a call leaves unwritten.
  LONG latD = 0, latM = 0, lonD = 0, lonM = 0;
  double latS = 0, lonS = 0;
  TxCardinalPoint latH = cpNorth, lonH = cpEast;
  gps->GetLatitudeDegree(&latD);
  gps->GetLatitudeMinute(&latM);
  gps->GetLatitudeSecond(&latS);
  gps->GetLatitudeDirection(&latH);
  gps->GetLongitudeDegree(&lonD);
  gps->GetLongitudeMinute(&lonM);
  gps->GetLongitudeSecond(&lonS);
  gps->GetLongitudeDirection(&lonH);
  double altitude = 0, kmh = 0, knots = 0, heading = 0, utc = 0, local = 0;
  double pdop = 0, hdop = 0, vdop = 0;
  LONG isFix = 0, mode1 = 0, mode2 = 0, satellites = 0;
  gps->GetAltitude(&altitude);
  gps->GetSpeed_KMH(&kmh);
  gps->GetSpeed_Knots(&knots);
  gps->GetHeading(&heading);
  gps->GetUTCDateTime(&utc);
  gps->GetLocalDateTime(&local);
  gps->IsFix(&isFix);
  gps->GetMode1(&mode1);
  gps->GetMode2(&mode2);
  gps->GetPDOP(&pdop);
  gps->GetHDOP(&hdop);
  gps->GetVDOP(&vdop);
  gps->GetSatelliteCount(&satellites);

  fix.Lines = {
      L"Latitude   " + latText + L"   " + Format(L"%.6f", fix.Latitude) + L"   " +
          Dms(latD, latM, latS, latH),
      L"Longitude  " + lonText + L"   " + Format(L"%.6f", fix.Longitude) + L"   " +
          Dms(lonD, lonM, lonS, lonH),
      Format(L"Altitude   %.1f", altitude),
      Format(L"Speed      %.2f km/h  (%.2f knots)", kmh, knots),
      Format(L"Course     %.1f\u00B0", heading),
      L"UTC        " + DateTime(utc),
      L"Local      " + DateTime(local),
      Format(L"Fix        %ld   mode %ls, %ld-D", isFix, mode1 == 2 ? L"manual" : L"automatic",
             mode2),
      Format(L"DOP        P %.2f  H %.2f  V %.2f", pdop, hdop, vdop),
      Format(L"Satellites %ld in use", satellites),
  };
  return fix;
}
