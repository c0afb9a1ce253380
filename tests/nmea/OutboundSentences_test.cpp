/*
 * Compares outgoing waypoint and route sentences with their complete expected text, from the "$"
 * through the checksum to the CRLF. The waypoint rows run through one parameterised test, which
 * passes a name and signed decimal degrees to the builder. The route cases are few enough to be
 * called directly, with the waypoint list given as one ready-made string.
 */
#include "nmea/OutboundSentences.h"

#include <gtest/gtest.h>

namespace tavgps::test {
namespace {

struct TWaypointCase {
  const char* Name;
  double Latitude, Longitude;
  const char* Sentence;
};

class WaypointSentenceTest : public ::testing::TestWithParam<TWaypointCase> {};

TEST_P(WaypointSentenceTest, IsExact) {
  const TWaypointCase& c = GetParam();
  EXPECT_EQ(WaypointSentence(c.Name, c.Latitude, c.Longitude), c.Sentence)
      << "name " << c.Name << ", latitude " << c.Latitude << ", longitude " << c.Longitude;
}

// 48.1173 degrees is 48 degrees and 0.1173 * 60 = 7.038 minutes, hence 4807.0380. The sign goes
// into the hemisphere letter alone, and zero counts as N and E.
INSTANTIATE_TEST_SUITE_P(
    Rows, WaypointSentenceTest,
    ::testing::Values(
        TWaypointCase{"HOME", 48.1173, 11.5166667, "$GPWPL,4807.0380,N,01131.0000,E,HOME*46\r\n"},
        TWaypointCase{"HOME", 48.1173, -11.5166667, "$GPWPL,4807.0380,N,01131.0000,W,HOME*54\r\n"},
        TWaypointCase{"HOME", -48.1173, 11.5166667, "$GPWPL,4807.0380,S,01131.0000,E,HOME*5B\r\n"},
        TWaypointCase{"ZERO", 0.0, 0.0, "$GPWPL,0000.0000,N,00000.0000,E,ZERO*49\r\n"},
        TWaypointCase{"", 0.0, 0.0, "$GPWPL,0000.0000,N,00000.0000,E,*4B\r\n"},
        // 7' 59.9998": the fraction rounds to 10000 and carries into the minute; at 59' into
        // the degree.
        TWaypointCase{"CARRY", 48.13333329, 11.99999999,
                      "$GPWPL,4808.0000,N,01200.0000,E,CARRY*17\r\n"},
        // Degrees wider than their field are cut to its width.
        TWaypointCase{"FAR", 100.0, 0.0, "$GPWPL,1000.0000,N,00000.0000,E,FAR*1F\r\n"},
        // Separators inside the name go in unchanged.
        TWaypointCase{"A*B,C", 48.1173, 11.5166667,
                      "$GPWPL,4807.0380,N,01131.0000,E,A*B,C*0F\r\n"}));

// The first sum is below 0x10, so it shows that the leading zero is kept.
TEST(RouteSentence, IsOneCompleteSentenceWithAChecksumOfTwoDigits) {
  EXPECT_EQ(RouteSentence("WPT1,WPT2"), "$GPRTE,1,1,c,0,WPT1,WPT2*04\r\n");
  EXPECT_EQ(RouteSentence(""), "$GPRTE,1,1,c,0,*2B\r\n");
}

}  // namespace
}  // namespace tavgps::test
