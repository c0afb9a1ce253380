#include <gtest/gtest.h>

#include "nmea/OutboundSentences.h"
#include "support/ErrorText.h"
#include "support/ReceiverRig.h"

namespace tavgps {
namespace {

using test::TReceiverRig;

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

TEST(RouteSentence, IsOneCompleteSentenceWithAChecksumOfTwoDigits) {
  EXPECT_EQ(RouteSentence("WPT1,WPT2"), "$GPRTE,1,1,c,0,WPT1,WPT2*04\r\n");
  EXPECT_EQ(RouteSentence(""), "$GPRTE,1,1,c,0,*2B\r\n");
}

using test::ErrorOf;

TEST(SendString, WritesUpToTheFirstNulInOneWrite) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.TakeJournal();
  EXPECT_EQ(rig.R().SendString("PING\r\n"), 6);
  EXPECT_EQ(rig.R().SendString(std::string_view("AB\0CD", 5)), 2);
  EXPECT_EQ(rig.R().SendString(""), 0);
  EXPECT_EQ(rig.R().SendString(std::string_view("\0AB", 3)), 0);
  EXPECT_EQ(rig.COM1->Output, "PING\r\nAB");
  EXPECT_EQ(rig.TakeJournal(), (test::TJournal{"COM1 Write 6", "COM1 Write 2"}));
}

TEST(SendString, ReportsAShortWriteAsThePlatformDoes) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.COM1->WriteLimit = 3;
  EXPECT_EQ(rig.R().SendString("ABCDEF"), 3);
  EXPECT_EQ(rig.COM1->Output, "ABC");
}

TEST(SendString, ClosedPortWritesNothing) {
  TReceiverRig rig;
  rig.R().SetPort(spCOM1);
  EXPECT_EQ(rig.R().SendString("PING"), 0);
  rig.OpenOn(spCOM1);
  rig.R().Close();
  EXPECT_EQ(rig.R().SendString("PING"), 0);
  EXPECT_EQ(rig.COM1->Output, "");
}

TEST(SendByte, WritesOneByteOrRaisesWhenClosed) {
  TReceiverRig rig;
  EXPECT_EQ(ErrorOf([&] { rig.R().SendByte(0x41); }), " is not open.");
  rig.R().SetPort(spCOM1);
  EXPECT_EQ(ErrorOf([&] { rig.R().SendByte(0x41); }), "COM1 is not open.");
  rig.R().Open();
  EXPECT_EQ(rig.R().SendByte(0x00), 1);
  EXPECT_EQ(rig.R().SendByte(0xFF), 1);
  EXPECT_EQ(rig.COM1->Output, std::string("\0\xff", 2));
  rig.COM1->WriteLimit = 0;
  EXPECT_EQ(rig.R().SendByte(0x41), 0);
}

TEST(Upload, SendsTheSentencesOnTheOpenPortAndNothingWhenClosed) {
  TReceiverRig rig;
  rig.R().UploadWaypoint("HOME", 48.1173, 11.5166667);
  rig.R().UploadRoute("WPT1,WPT2");
  rig.OpenOn(spCOM1);
  rig.R().UploadWaypoint("HOME", 48.1173, 11.5166667);
  rig.R().UploadRoute("WPT1,WPT2");
  EXPECT_EQ(rig.COM1->Output,
            "$GPWPL,4807.0380,N,01131.0000,E,HOME*46\r\n$GPRTE,1,1,c,0,WPT1,WPT2*04\r\n");
}

}  // namespace
}  // namespace tavgps
