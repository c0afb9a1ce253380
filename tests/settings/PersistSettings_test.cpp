/*
 * Checks how a settings record moves into a live component and back: ApplySettings goes through
 * the component's setters, CaptureSettings reads the values out again. The stress is on order and
 * failure, because data width and stop bits limit each other and an open port can refuse a line. A
 * refused load has to leave the component as it was before.
 */
#include "settings/PersistSettings.h"

#include <gtest/gtest.h>

#include "receiver/TavGPSReceiverX.h"
#include "support/ReceiverRig.h"

namespace tavgps::test {
namespace {

struct TFraming {
  TDataWidth width;
  TStopBits stop;
};

// Every pair the setters accept.
const TFraming ValidFramings[] = {
    {dw5Bits, sb1Bit}, {dw5Bits, sb1_5Bits}, {dw6Bits, sb1Bit}, {dw6Bits, sb2Bits},
    {dw7Bits, sb1Bit}, {dw7Bits, sb2Bits},   {dw8Bits, sb1Bit}, {dw8Bits, sb2Bits},
};

// Brings a component to a framing through its setters, in the one order that works from the
// defaults (8 bits, 1 stop bit).
void Reach(TTavGPSReceiverX& c, TFraming f) {
  c.SetDataWidth(f.width);
  c.SetStopBits(f.stop);
}

TEST(PersistSettings, AppliesAnyFramingFromAnyFraming) {
  for (const TFraming from : ValidFramings) {
    for (const TFraming to : ValidFramings) {
      TTavGPSReceiverX c;
      Reach(c, from);
      TPersistedSettings s;
      s.DataWidth = to.width;
      s.StopBits = to.stop;
      std::string message;
      // Neither setter can always go first. From 5 bits with 1.5 stop to 7 bits with 2 stop, width
      // first gives 7 with 1.5 and stop first gives 5 with 2, both invalid; a step through 1 stop
      // bit, valid with each width, gets there.
      EXPECT_TRUE(ApplySettings(c, s, &message))
          << int(from.width) << "/" << int(from.stop) << " -> " << int(to.width) << "/"
          << int(to.stop) << ": " << message;
      EXPECT_EQ(to.width, c.DataWidth()) << int(from.width) << "/" << int(from.stop);
      EXPECT_EQ(to.stop, c.StopBits()) << int(from.width) << "/" << int(from.stop);
    }
  }
}

TEST(PersistSettings, CaptureReadsWhatApplyWrote) {
  // Each value differs from its default, so a field that either function leaves out breaks the
  // comparison.
  TPersistedSettings s;
  s.Port = spCOM(42);
  s.BaudRate = br057600;
  s.DataWidth = dw7Bits;
  s.StopBits = sb2Bits;
  s.Parity = pbMark;
  s.EnableDTROnOpen = false;
  s.EnableRTSOnOpen = false;
  s.ForceCheckSum = false;
  s.NMEALog = true;
  s.Commands = TNMEACommands().With(GPRMC);
  s.Delay = 250;
  s.Talkers = "GL,GP";
  TTavGPSReceiverX c;
  ASSERT_TRUE(ApplySettings(c, s));
  EXPECT_TRUE(CaptureSettings(c) == s);
  EXPECT_EQ(spCOM(42), c.Port());
  EXPECT_EQ(br057600, c.BaudRate());
  EXPECT_EQ(pbMark, c.Parity());
  EXPECT_EQ(250, c.Delay());
  EXPECT_EQ(0x0040, c.Commands().Bits());
  EXPECT_EQ("GL,GP", c.Talkers());
}

TEST(PersistSettings, RefusedFramingChangesNothing) {
  TTavGPSReceiverX c;
  c.SetDelay(77);
  TPersistedSettings s;
  s.DataWidth = dw5Bits;
  s.StopBits = sb2Bits;
  s.Delay = 5;
  std::string message;
  EXPECT_FALSE(ApplySettings(c, s, &message));
  EXPECT_EQ("Invalid data-width and stop-bits combination.", message);
  EXPECT_EQ(77, c.Delay());
  EXPECT_EQ(dw8Bits, c.DataWidth());
  EXPECT_EQ(sb1Bit, c.StopBits());
}

// A line setting that the open port refuses has been stored by its setter before the refusal;
// the settings before the load come back, and the port stays open.
TEST(PersistSettings, PortRefusingTheNewLinePutsThePreviousSettingsBack) {
  test::TReceiverRig rig;
  rig.OpenOn(spCOM1);
  TTavGPSReceiverX& c = rig.R();
  c.SetDelay(77);
  // Width 7 and Delay 77 are not defaults, so going back to them differs from a plain reset.
  c.SetDataWidth(dw7Bits);
  // Set after the port is open, and still on while the old settings come back, so the restore
  // cannot depend on the device accepting them.
  rig.COM1->RefuseConfiguration = true;
  TPersistedSettings s;
  s.Port = spCOM(2);
  s.BaudRate = br115200;
  s.DataWidth = dw5Bits;
  s.StopBits = sb1_5Bits;
  s.Parity = pbEven;
  s.NMEALog = true;
  s.Delay = 5;
  std::string message;
  EXPECT_FALSE(ApplySettings(c, s, &message));
  EXPECT_EQ("Cannot connect to COM2.", message);
  EXPECT_EQ(spCOM1, c.Port());
  EXPECT_EQ(br004800, c.BaudRate());
  EXPECT_EQ(dw7Bits, c.DataWidth());
  EXPECT_EQ(sb1Bit, c.StopBits());
  EXPECT_EQ(pbNone, c.Parity());
  EXPECT_FALSE(c.NMEALog());
  EXPECT_EQ(77, c.Delay());
  EXPECT_EQ(spCOM1, c.IsConnected());
}

}  // namespace
}  // namespace tavgps::test
