#include <gtest/gtest.h>

#include "support/ErrorText.h"
#include "support/ReceiverRig.h"

namespace tavgps::test {
namespace {

using test::TReceiverRig;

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
  EXPECT_EQ(ErrorOf([&] { rig.R().SendByte(0x41); }), "No port is open: Port is spNone (0).");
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
}  // namespace tavgps::test
