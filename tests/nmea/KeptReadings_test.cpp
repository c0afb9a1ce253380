// The decoders look up a field or the rest of a sentence that repeats the bytes they read
// last, instead of reading it again: what they store and report must be what reading every
// field afresh gives, after any sentence before.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nmea/SentenceTable.h"
#include "support/NoDecoderEvents.h"
#include "support/SentenceLines.h"
#include "support/TextFormat.h"

namespace tavgps::test {
namespace {

// Every record a position, motion or navigation sentence writes, doubles exactly.
std::string Describe(const TFixRecords& fix) {
  const TGPSPosition& p = fix.Position;
  const TNavigationInfo& n = fix.Navigation;
  return Format("lat %d %d %a %d lon %d %d %a %d alt %a head %a %a speed %a %a var %a %d ",
                p.LatitudeDegree, p.LatitudeMinute, p.LatitudeSecond, p.LatitudeDirection,
                p.LongitudeDegree, p.LongitudeMinute, p.LongitudeSecond, p.LongitudeDirection,
                p.Altitude, p.Heading, p.MagneticHeading, p.SpeedKnots, p.SpeedKmh,
                p.MagneticVariation, p.MagneticVariationDirection) +
         Format("date %d %d %d time %d %d %d %d sats %d dop %a geoid %a fix %d ", p.Day,
                p.Month, p.Year, p.Hour, p.Minute, p.Second, p.Millisecond, p.SatelliteCount,
                p.HDOP, p.GeoHeight, p.Fix) +
         Format("nav [%s] [%s] %a %a %a %a %a %d", n.OriginWaypoint.c_str(),
                n.DestinationWaypoint.c_str(), n.DestinationRange, n.DestinationBearing,
                n.DestinationBearingMagnetic, n.ClosingVelocity, n.CrossTrackError,
                n.SteerDirection);
}

// Records that keep nothing they read.
void Forget(TFixRecords& fix) {
  fix.TimeRead = {};
  fix.LatitudeRead = {};
  fix.LongitudeRead = {};
  fix.MotionRead = {};
  fix.DateTailRead = {};
  fix.CourseRead = {};
  fix.GeoidRead = {};
  fix.RangeRead = {};
  fix.BearingRead = {};
  fix.MagneticBearingRead = {};
}

// Each sentence decoded as the component does, with the framer's scan, on records that keep
// their readings, and from its text alone on records that keep none: the same masks and
// records after each.
void ExpectSameAsFresh(const std::vector<std::string>& sentences) {
  TFixRecords kept;
  TFixRecords fresh;
  TNoEvents events;
  for (const std::string& text : sentences) {
    TKnownSentence known;
    known.Text = text;
    known.Type = FindSentenceFormatter(text);
    ASSERT_NE(known.Type, nullptr) << text;
    known.Scan = ScanSentence(text);
    known.Scanned = true;
    const TChangeMask keptChanges = DecodeSentence(known, kept, events);
    Forget(fresh);
    const TChangeMask freshChanges = DecodeSentence(std::string_view(text), fresh, events);
    EXPECT_EQ(keptChanges, freshChanges) << text;
    EXPECT_EQ(Describe(kept), Describe(fresh)) << text;
  }
}

std::vector<std::string> Checksummed(const std::vector<std::string>& bodies) {
  std::vector<std::string> sentences;
  for (const std::string& body : bodies) sentences.push_back(WithChecksum(body));
  return sentences;
}

TEST(KeptReadings, RmcMotionAndTail) {
  const std::string head = "$GPRMC,103004.00,A,4807.03812,N,01131.00099,E,1.915,68.69,";
  ExpectSameAsFresh(Checksummed({
      head + "150624,3.9,E,A",
      "$GPRMC,103005.00,A,4807.03862,N,01131.00236,E,3.668,68.88,150624,3.9,E,A",
      head + "150624,3.9,W,A",        // the direction alone
      head + "150624,3.9,e,A",
      head + "150624,4.1,e,A",
      head + "15x624,4.1,e,A",        // an unreadable date keeps the date before
      head + "15x624,4.1,e,A",
      head + "150624,4.1,e,A",
      "$GPZDA,201530.00,04,07,2002,00,00",
      head + "150624,4.1,e,A",        // the date again, after another sentence changed it
      head + "150624,,,A",            // no variation: kept as it was
      head + "150624,,,A",
      head + "160624,3.9,E",
      head + "160624,3.9",            // cut short: the variation has no "," after it
      head + "160624",
      head + "160624,3.9,E*,A",       // a star among the fields
      head + "160624,3.9,E,A,V",
      // Speed and course as one key, and where there is none.
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,1.915,68.69",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,1.915",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,,68.69,150624,3.9,E,A",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,,68.69,150624,3.9,E,A",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,1.915,,150624,3.9,E,A",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,0.0,,150624,3.9,E,A",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,0.0,,150624,3.9,E,A",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,,,150624,3.9,E,A",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,1234.5678,123.45678,150624,3.9,E,A",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,1234.5678,123.45678,150624,3.9,E,A",
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,1.91x,68.69,150624,3.9,E,A",
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A",  // between two RMC of the same motion
      "$GPRMC,103006.00,A,4807.03812,N,01131.00099,E,1.91x,68.69,150624,3.9,E,A",
      "$GNRMC,074639.00,A,4721.67147,N,00832.66438,E,10.691,151.35,060925,,,A,V",
      "$GNRMC,074640.00,A,4721.66886,N,00832.66653,E,10.691,151.35,060925,,,A,V",
  }));
  // Without a checksum the rest is never looked up, and reads as it always did.
  ExpectSameAsFresh({head + "150624,3.9,E,A", head + "150624,3.9,E,A",
                     WithChecksum(head + "150624,3.9,E,A"), head + "150624,3.9,E,A*",
                     head + "150624,3.9,E,A*3", head + "150624,3.9,E,A*3,",
                     head + "150624,3.9,E,A*,3"});
}

TEST(KeptReadings, VtgAsAWhole) {
  const std::string vtg = "$GNVTG,151.35,T,,M,10.691,N,19.800,K,A";
  ExpectSameAsFresh(Checksummed({
      vtg,
      vtg,  // nothing changed
      "$GNRMC,074640.00,A,4721.66886,N,00832.66653,E,11.000,150.00,060925,,,A,V",
      vtg,  // the same bytes change heading and speed back
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A",
      "$GPVTG,,T,034.4,M,,N,010.2,K,A",  // unreadable watched fields
      "$GPVTG,,T,034.4,M,,N,010.2,K,A",
      "$GPVTG,054.7,T",                   // cut short
      "$GPVTG,054.7,T",
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2",
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A,extra,fields,after,the,mode,field",
      "$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A,extra,fields,after,the,mode,field",
      "$GPVTG,1..5,T,3.4.4,M,x,N,-1,K",
  }));
  ExpectSameAsFresh({vtg, vtg, WithChecksum(vtg), WithChecksum(vtg), vtg + "*", vtg});
  // The true course and knots of the RMC just before, looked up as its speed and course.
  const std::string rmc = "$GPRMC,103005.00,A,4807.03862,N,01131.00236,E,";
  ExpectSameAsFresh(Checksummed({
      rmc + "3.668,68.88,150624,3.9,E,A",
      "$GPVTG,68.88,T,64.98,M,3.668,N,6.793,K,A",
      "$GPVTG,68.88,T,64.99,M,3.668,N,6.794,K,A",
      "$GPVTG,68.89,T,64.99,M,3.668,N,6.794,K,A",  // the course alone differs
      "$GPVTG,68.88,T,64.99,M,3.669,N,6.794,K,A",  // the speed alone
      "$GPVTG,3.668,T,64.99,M,68.88,N,6.794,K,A",  // the two the other way round
      rmc + "3.66x,,150624,3.9,E,A",
      "$GPVTG,,T,64.99,M,3.66x,N,6.794,K,A",
      "$GPVTG,,T,64.99,M,3.66x,N,6.795,K,A",
      rmc + "123456.789,12.3456,150624,3.9,E,A",    // too long for a key
      "$GPVTG,12.3456,T,64.99,M,123456.789,N,6.794,K,A",
      rmc + "0,1,150624,3.9,E,A",
      "$GPVTG,1,T,64.99,M,0,N,6.794,K,A",          // too short for a key
      rmc + "0.0,1.0,150624,3.9,E,A",
      "$GPVTG,1.0,T,64.99,M,0.0,N,6.794,K,A",
      "$GPVTG,1.0,T",
  }));
}

TEST(KeptReadings, GgaGeoidHeight) {
  const std::string head = "$GPGGA,103005.00,4807.03862,N,01131.00236,E,1,10,1.15,519.6,";
  ExpectSameAsFresh(Checksummed({
      head + "M,47.4,M,,",
      "$GPGGA,103006.00,4807.03917,N,01131.00447,E,1,10,1.14,519.5,M,47.4,M,,",
      head + "M,47.5,M,,",
      head + "M,47.5,M,,",
      head + "M,,M,,",  // no geoid height: kept as it was
      head + "M,,M,,",
      head + "M,47.5",  // cut short
      head + "M,47.5",
      head + "M",
      head + "M,47.5,M,1.2,0031",
      "$GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,,V",
      head + "M,47.5,M,1.2,0031",
  }));
  ExpectSameAsFresh({head + "M,47.4,M,,", head + "M,47.4,M,,", WithChecksum(head + "M,47.4,M,,")});
}

// A coordinate whose bytes up to its point repeat has only its minute fraction read.
TEST(KeptReadings, CoordinatesByTheirDegreeAndMinute) {
  const auto gll = [](const std::string& latitude, const std::string& longitude) {
    return "$GPGLL," + latitude + ",N," + longitude + ",E,103005.00,A,A";
  };
  ExpectSameAsFresh(Checksummed({
      gll("4807.03862", "01131.00236"),
      gll("4807.03917", "01131.00447"),      // the fractions alone move
      gll("4807.0391", "01131.0044"),        // fewer digits
      gll("4807.039171234", "01131.00447"),  // more than a word holds
      gll("4807.03917123", "01131.0044712"),
      gll("4807.", "01131."),
      gll("4807.0", "01131.0"),
      gll("4807.0391x", "01131.0 447"),      // not digits
      gll("4807.03912", "01131.00448"),
      gll("4807.039.2", "01131..0448"),
      gll("4807.03912", "01131.00448"),
      gll("4808.03912", "01132.00448"),      // the minute
      gll("5808.03912", "11132.00448"),      // the degree
      gll("580.803912", "1113.200448"),      // the point elsewhere
      gll("5808.03912", "11132.00448"),
      gll("58080.3912", "111320.0448"),
      gll("5808.03912", "11132.00448"),
      gll("-808.03912", "+1132.00448"),
      gll("-808.03913", "+1132.00449"),
      gll("5808.0391234567890", "11132.00448"),  // longer than a key
      gll("5808.039", "11132.0"),
      gll("5808.0391", "11132.0044"),
  }));
}

TEST(KeptReadings, NavigationWaypoints) {
  ExpectSameAsFresh(Checksummed({
      "$GPRMB,A,0.000,L,START,DEST,4807.8000,N,01133.0000,E,1.537,60.3,3.6,V,A",
      "$GPRMB,A,0.001,L,START,DEST,4807.8000,N,01133.0000,E,1.533,60.2,7.2,V,A",
      "$GPBWC,103005.00,4807.8000,N,01133.0000,E,60.3,T,56.4,M,1.537,N,DEST,A",
      "$GPBWC,103005.00,4807.8000,N,01133.0000,E,60.3,T,56.4,M,1.537,N,NEXT,A",
      "$GPRMB,A,0.001,L,START,DEST,4807.8000,N,01133.0000,E,1.533,60.2,7.2,V,A",
      "$GPBWC,103007.00,4807.8000,N,01133.0000,E,60.2,T,56.3,M,1.533,N,DEST,A",  // as RMB
      "$GPBWC,103007.00,4807.8000,N,01133.0000,E,60.2,T,56.3,M,1.5x3,N,DEST,A",
      "$GPRMB,A,0.001,L,START,DEST,4807.8000,N,01133.0000,E,1.5x3,60.20,7.2,V,A",
      "$GPBWC,103007.00,4807.8000,N,01133.0000,E,60.2,T,56.3,M,1.533,N,DEST,A",
      "$GPBWC,103007.00,4807.8000,N,01133.0000,E,,T,,M,,N,DEST,A",
      "$GPRMB,A,0.001,L,,NEXT,4807.8000,N,01133.0000,E,1.533,60.2,7.2,V,A",
      "$GPRMB,A,0.001,L,A LONGER ORIGIN NAME,NEXT,4807.8000,N,01133.0000,E,1.533,60.2,7.2,A",
      "$GPRMB,A,0.001,L,A LONGER ORIGIN NAME,A,4807.8000,N,01133.0000,E,1.533,60.2,7.2,A",
  }));
}

}  // namespace
}  // namespace tavgps::test
