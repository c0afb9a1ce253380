/*
 * Checks what the receiver puts out on a serial port: raw strings, single bytes, and the waypoint
 * and route sentences built from a caller's text. Each test drives a receiver inside a rig whose
 * COM1 collects the bytes written in Output and can cap a write through WriteLimit, while the
 * rig's journal shows how the bytes were split into writes. A port that is selected but not open
 * matters throughout: strings and uploads are then dropped quietly, whereas SendByte raises.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ErrorText.h"
#include "support/ReceiverRig.h"

namespace tavgps::test {
namespace {

using test::TReceiverRig;

using test::ErrorOf;

TEST(SendString, WritesUpToTheFirstNulInOneWrite) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  // Drops what opening the port recorded, so that the journal compared below holds the writes
  // alone.
  rig.TakeJournal();
  EXPECT_EQ(rig.R().SendString("PING\r\n"), 6);
  EXPECT_EQ(rig.R().SendString(std::string_view("AB\0CD", 5)), 2);
  EXPECT_EQ(rig.R().SendString(""), 0);
  // With the NUL first there is nothing to send, and the journal below shows no third write for
  // it.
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
  // A port that takes nothing is no error: the count is 0, unlike the raise for a closed port.
  rig.COM1->WriteLimit = 0;
  EXPECT_EQ(rig.R().SendByte(0x41), 0);
}

TEST(Upload, SendsTheSentencesOnTheOpenPortAndNothingWhenClosed) {
  TReceiverRig rig;
  rig.R().UploadWaypoint("HOME", 48.1173, 11.5166667);
  rig.R().UploadRoute("WPT1,WPT2");
  rig.OpenOn(spCOM1);
  // 0.1173 of a degree is 7.038 minutes, so 48.1173 goes out as 4807.0380.
  rig.R().UploadWaypoint("HOME", 48.1173, 11.5166667);
  rig.R().UploadRoute("WPT1,WPT2");
  EXPECT_EQ(rig.COM1->Output,
            "$GPWPL,4807.0380,N,01131.0000,E,HOME*46\r\n$GPRTE,1,1,c,0,WPT1,WPT2*04\r\n");
}

// A name or route that ends its sentence early or starts another (found by fuzz_uploads: the
// receiver would take the rest as a sentence of its own) is refused, and nothing goes out.
TEST(Upload, TextThatWouldBreakTheSentenceIsRefusedUnsent) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  const std::string nameRefused =
      "A waypoint name cannot hold a line end, NUL, \"$\", \"!\", \"*\" or \",\".";
  const std::string routeRefused =
      "A route cannot hold a line end, NUL, \"$\", \"!\" or \"*\".";
  for (const std::string& name : std::vector<std::string>{"X\r\n$GPGGA,1", "A*00", "NORTH,POLE", std::string("A\0B", 3),
                                 "$", "!AIVDM", "\n"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ErrorOf([&] { rig.R().UploadWaypoint(name, 1, 2); }), nameRefused);
  }
  for (const std::string& route : std::vector<std::string>{"A\r\n$GPGGA", "A*", std::string("A\0", 2), "$B", "!C", "\r"}) {
    SCOPED_TRACE(route);
    EXPECT_EQ(ErrorOf([&] { rig.R().UploadRoute(route); }), routeRefused);
  }
  EXPECT_EQ(rig.COM1->Output, "");
  // Commas separate the points of a route, so they pass here although a waypoint name refuses
  // them.
  rig.R().UploadRoute("A,B C,-1.5");
  EXPECT_EQ(rig.COM1->Output, "$GPRTE,1,1,c,0,A,B C,-1.5*4C\r\n");
}

}  // namespace
}  // namespace tavgps::test
