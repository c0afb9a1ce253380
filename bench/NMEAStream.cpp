/*
 * Builds a text of NMEA sentences by stepping a position along a slowly turning course, one epoch
 * per simulated second. MakeReceiverStream works out the values of an epoch, Coordinate turns the
 * angles into text, and Append formats each sentence and closes it. No clock or random source is
 * involved, so the same number of seconds gives the same bytes and benchmark runs stay comparable.
 */
#include "NMEAStream.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "nmea/Checksum.h"

namespace tavgps::bench {
namespace {

// Callers pass the sentence without checksum and line end. A body over 255 characters is cut, and
// the checksum is then that of the cut text.
void Append(std::string& out, const char* format, ...) {
  char body[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(body, sizeof body, format, args);
  va_end(args);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", static_cast<unsigned>(NMEAChecksum(body)));
  out += body;
  out += tail;
}

// ddmm.mmmm text of a positive angle in degrees.
void Coordinate(char* out, std::size_t size, double degrees, int degreeDigits) {
  const int whole = static_cast<int>(degrees);
  const double minutes = (degrees - whole) * 60.0;
  // The zero padding keeps the minutes at two digits before the point: 48.1173 with two degree
  // digits gives 0.1173 * 60 = 7.038 and so 4807.0380.
  std::snprintf(out, size, "%0*d%07.4f", degreeDigits, whole, minutes);
}

}  // namespace

std::string MakeReceiverStream(int seconds) {
  std::string out;
  out.reserve(static_cast<std::size_t>(seconds) * 700);
  double latitude = 48.1173;
  double longitude = 11.5167;
  for (int t = 0; t < seconds; ++t) {
    const double course = std::fmod(45.0 + t * 0.1, 360.0);
    const double knots = 5.0 + std::fmod(t * 0.37, 20.0);
    // A knot is one minute of arc per hour, so dividing by 3600 and by 60 gives degrees per
    // second.
    latitude += knots / 3600.0 / 60.0 * std::cos(course * 3.141592653589793 / 180.0);
    longitude += knots / 3600.0 / 60.0 * std::sin(course * 3.141592653589793 / 180.0);
    const int hh = (t / 3600) % 24, mm = (t / 60) % 60, ss = t % 60;
    // Stays within 1 to 28, so the date is valid however long the stream.
    const int day = 1 + (t / 86400) % 28;
    char lat[32], lon[32];
    Coordinate(lat, sizeof lat, latitude, 2);
    Coordinate(lon, sizeof lon, longitude, 3);
    const double altitude = 500.0 + std::fmod(t * 0.3, 50.0);
    Append(out, "$GPGGA,%02d%02d%02d.00,%s,N,%s,E,%d,%02d,0.9,%.1f,M,46.9,M,,", hh, mm, ss, lat,
           lon, t % 50 == 0 ? 2 : 1, 8 + t % 4, altitude);
    Append(out, "$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    Append(out, "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,%02d", t % 50);
    Append(out, "$GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00");
    Append(out, "$GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00");
    Append(out, "$GPRMC,%02d%02d%02d.00,A,%s,N,%s,E,%.1f,%.1f,%02d0324,003.1,W,A", hh, mm, ss,
           lat, lon, knots, course, day);
    Append(out, "$GPVTG,%.1f,T,%.1f,M,%.1f,N,%.1f,K,A", course, course - 3.1, knots,
           knots * 1.852);
    Append(out, "$GPZDA,%02d%02d%02d.00,%02d,03,2024,00,00", hh, mm, ss, day);
    // The arrival flag is A at every hundredth second and V at the other tenth seconds, so
    // arrivals occur but stay rare.
    if (t % 10 == 0) {
      Append(out, "$GPRMB,A,0.66,L,003,004,4917.24,N,01209.57,E,%.1f,052.5,%.1f,%c,A",
             100.0 - t * 0.01, knots, t % 100 == 0 ? 'A' : 'V');
      Append(out, "$GPBWC,%02d%02d%02d,4917.24,N,01209.57,E,052.5,T,049.4,M,%.1f,N,004,A", hh,
             mm, ss, 100.0 - t * 0.01);
      Append(out, "$GPAAM,%c,V,0.10,N,004", t % 100 == 0 ? 'A' : 'V');
    }
  }
  return out;
}

}  // namespace tavgps::bench
