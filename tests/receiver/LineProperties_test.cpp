/*
 * Checks the serial line settings of the receiver: which values its setters keep, refuse or pass
 * on, and what record the device is handed. Tests that open COM1 on the rig read the fake device's
 * Applied list, whose size counts configurations and whose last entry is the newest one. Present
 * is the record the device starts from, so it is filled in before the port is opened.
 * RefuseConfiguration makes the device turn a record down, which reaches the caller as a "Cannot
 * connect to" error.
 */
#include <gtest/gtest.h>

#include "support/ErrorText.h"
#include "support/ReceiverRig.h"

namespace tavgps::test {
namespace {

using test::TReceiverRig;

using test::ErrorOf;

// Expected text for a forbidden pair, whichever of the two setters was called last.
const char* const BadCombination = "Invalid data-width and stop-bits combination.";

TEST(LineSettings, NewComponentHasTheDefaults) {
  TTavGPSReceiverX r;
  EXPECT_EQ(r.Port(), spNone);
  EXPECT_EQ(r.BaudRate(), br004800);
  EXPECT_EQ(r.DataWidth(), dw8Bits);
  EXPECT_EQ(r.Parity(), pbNone);
  EXPECT_EQ(r.StopBits(), sb1Bit);
  EXPECT_TRUE(r.EnableDTROnOpen());
  EXPECT_TRUE(r.EnableRTSOnOpen());
}

// Speed table rows: ordinal and bits per second, as applied to the device.
TEST(LineSettings, EveryBaudRateReadsBackAndReachesTheDeviceAsItsRowNumber) {
  const std::uint32_t speeds[17] = {110,   300,   600,    1200,   2400,   4800,
                                    9600,  14400, 19200,  38400,  56000,  57600,
                                    115200, 128000, 256000, 460800, 921600};
  // One open port serves the whole loop: each setter call applies a new record, so back() belongs
  // to the rate just set. Ordinal 12, for example, must arrive as 115200.
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  for (unsigned i = 0; i < 17; ++i) {
    const auto rate = static_cast<TBaudRate>(i);
    rig.R().SetBaudRate(rate);
    EXPECT_EQ(rig.R().BaudRate(), rate) << "ordinal " << i;
    EXPECT_EQ(rig.COM1->Applied.back().BaudRate, speeds[i]) << "ordinal " << i;
  }
}

TEST(LineSettings, OutOfRangeValuesLeaveTheFieldsButStillReconfigure) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.R().SetBaudRate(br009600);
  rig.R().SetParity(pbEven);
  rig.R().SetStopBits(sb2Bits);
  // Counted after the valid settings, so that the three calls below account for the whole
  // difference.
  const std::size_t applied = rig.COM1->Applied.size();
  // 17, 5 and 3 are the first ordinals past the 17 rates, five parities and three stop-bit values.
  // The fields stay as they were, yet each call still applies a record, hence applied + 3.
  rig.R().SetBaudRate(static_cast<TBaudRate>(17));
  rig.R().SetParity(static_cast<TParityBits>(5));
  rig.R().SetStopBits(static_cast<TStopBits>(3));
  EXPECT_EQ(rig.R().BaudRate(), br009600);
  EXPECT_EQ(rig.R().Parity(), pbEven);
  EXPECT_EQ(rig.R().StopBits(), sb2Bits);
  EXPECT_EQ(rig.COM1->Applied.size(), applied + 3);
  // Back to one stop bit, a value the next test shows accepted beside both 5 and 8 data bits, so
  // the pair rule does not interfere with the width.
  rig.R().SetStopBits(sb1Bit);
  rig.R().SetDataWidth(static_cast<TDataWidth>(9));  // taken as 8 bits
  EXPECT_EQ(rig.R().DataWidth(), dw8Bits);
  EXPECT_EQ(rig.COM1->Applied.back().ByteSize, 8);
}

// The rule pinned here: 1.5 stop bits need 5 data bits, and 2 stop bits do not go with 5. Each
// setter judges its new value against the other field as it stands, and a refusal leaves both
// fields alone.
TEST(LineSettings, CombinationRuleChecksAgainstThePresentOtherField) {
  TReceiverRig rig;
  TTavGPSReceiverX& r = rig.R();
  // A new component has 8 data bits, so 1.5 stop bits are refused until the width is 5.
  EXPECT_EQ(ErrorOf([&] { r.SetStopBits(sb1_5Bits); }), BadCombination);
  EXPECT_EQ(r.StopBits(), sb1Bit);
  r.SetDataWidth(dw5Bits);
  r.SetStopBits(sb1_5Bits);
  EXPECT_EQ(r.StopBits(), sb1_5Bits);
  EXPECT_EQ(ErrorOf([&] { r.SetDataWidth(dw8Bits); }), BadCombination);
  EXPECT_EQ(ErrorOf([&] { r.SetDataWidth(dw6Bits); }), BadCombination);
  EXPECT_EQ(ErrorOf([&] { r.SetDataWidth(dw7Bits); }), BadCombination);
  EXPECT_EQ(ErrorOf([&] { r.SetDataWidth(static_cast<TDataWidth>(7)); }), BadCombination);
  EXPECT_EQ(r.DataWidth(), dw5Bits);
  EXPECT_EQ(ErrorOf([&] { r.SetStopBits(sb2Bits); }), BadCombination);
  EXPECT_EQ(r.StopBits(), sb1_5Bits);
  // From 5 bits with 1.5 there is no direct way to 8 bits with 2, since either first step makes a
  // forbidden pair. Going through one stop bit keeps every step legal.
  r.SetStopBits(sb1Bit);
  r.SetDataWidth(dw8Bits);
  r.SetStopBits(sb2Bits);
  EXPECT_EQ(ErrorOf([&] { r.SetDataWidth(dw5Bits); }), BadCombination);
  EXPECT_EQ(r.DataWidth(), dw8Bits);
  EXPECT_EQ(r.StopBits(), sb2Bits);
}

TEST(LineSettings, ARefusedCombinationDoesNotReconfigure) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  // Opening has already applied a record, so the count is taken afterwards. An equal count at the
  // end shows that the pair is checked before the device is touched.
  const std::size_t applied = rig.COM1->Applied.size();
  EXPECT_EQ(ErrorOf([&] { rig.R().SetStopBits(sb1_5Bits); }), BadCombination);
  EXPECT_EQ(rig.COM1->Applied.size(), applied);
}

// One row: the two switches and the flags word they must give. Bit 0x0001 is always set, DTR adds
// 0x0010 and RTS adds 0x1000, so both together give 0x1011.
struct TFlagsCase {
  bool Dtr, Rts;
  std::uint32_t Flags;
};

TEST(ConfigureLine, FlagsWordHasOnlyBinaryModeAndTheModemLines) {
  const TFlagsCase rows[] = {{true, true, 0x1011}, {true, false, 0x0011},
                             {false, true, 0x1001}, {false, false, 0x0001}};
  for (const TFlagsCase& c : rows) {
    // A fresh rig for each row, so that Applied holds just the record from this row's opening.
    TReceiverRig rig;
    rig.COM1->Present.Flags = 0xFFFFFFFF;  // whatever the device had is replaced
    rig.R().SetEnableDTROnOpen(c.Dtr);
    rig.R().SetEnableRTSOnOpen(c.Rts);
    rig.OpenOn(spCOM1);
    ASSERT_EQ(rig.COM1->Applied.size(), 1u);
    EXPECT_EQ(rig.COM1->Applied[0].Flags, c.Flags) << "DTR " << c.Dtr << " RTS " << c.Rts;
  }
}

TEST(ConfigureLine, RecordCarriesTheSettingsAndKeepsWhatTheDeviceHad) {
  TReceiverRig rig;
  TDCB& present = rig.COM1->Present;
  // Deliberately not the size of the record: the applied one must say 28, the size of a Windows
  // DCB, and not copy this 12.
  present.DCBlength = 12;
  present.XonLim = 2048;
  present.XoffLim = 512;
  present.XonChar = 0x11;
  present.XoffChar = 0x13;
  present.ErrorChar = '?';
  present.EofChar = 0x1A;
  present.EvtChar = '\n';
  rig.R().SetBaudRate(br115200);
  rig.R().SetDataWidth(dw7Bits);
  rig.R().SetParity(pbMark);
  rig.R().SetStopBits(sb2Bits);
  rig.OpenOn(spCOM1);
  const TDCB& d = rig.COM1->Applied.at(0);
  EXPECT_EQ(d.DCBlength, 28u);
  EXPECT_EQ(d.BaudRate, 115200u);
  EXPECT_EQ(d.ByteSize, 7);
  EXPECT_EQ(d.Parity, 3);
  EXPECT_EQ(d.StopBits, 2);
  EXPECT_EQ(d.XonLim, 2048);
  EXPECT_EQ(d.XoffLim, 512);
  EXPECT_EQ(d.XonChar, 0x11);
  EXPECT_EQ(d.XoffChar, 0x13);
  EXPECT_EQ(d.ErrorChar, '?');
  EXPECT_EQ(d.EofChar, 0x1A);
  EXPECT_EQ(d.EvtChar, '\n');
}

TEST(ConfigureLine, ParityAndStopBitCodesAreTheDeviceCodes) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  const std::pair<TParityBits, int> parities[] = {
      {pbNone, 0}, {pbOdd, 1}, {pbEven, 2}, {pbMark, 3}, {pbSpace, 4}};
  for (auto [p, code] : parities) {
    rig.R().SetParity(p);
    EXPECT_EQ(rig.COM1->Applied.back().Parity, code) << "parity " << int(p);
    EXPECT_EQ(rig.R().Parity(), p);
  }
  // The width has to go first: at 8 data bits the 1.5 stop bits would be refused.
  rig.R().SetDataWidth(dw5Bits);
  EXPECT_EQ(rig.COM1->Applied.back().ByteSize, 5);
  rig.R().SetStopBits(sb1_5Bits);
  // A device code and not a count: 1 stands for 1.5 stop bits, and 2 for two.
  EXPECT_EQ(rig.COM1->Applied.back().StopBits, 1);
}

// A missing device is an answer, not an error: nothing is raised, unlike a device that refuses.
TEST(ConfigureLine, NoDeviceReturnsFalse) {
  TTavGPSReceiverX r;
  EXPECT_FALSE(r.ConfigureLine(nullptr));
}

TEST(ConfigureLine, RefusalRaisesWithThePortNameOfTheMoment) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  // The device belongs to COM2, yet the messages name COM1 and then COM7: the name comes from the
  // Port property when the error is raised, not from the device.
  test::TFakeDevice device(rig.COM2);
  rig.COM2->RefuseConfiguration = true;
  EXPECT_EQ(ErrorOf([&] { rig.R().ConfigureLine(&device); }), "Cannot connect to COM1.");
  rig.R().SetPort(spCOM(7));
  EXPECT_EQ(ErrorOf([&] { rig.R().ConfigureLine(&device); }), "Cannot connect to COM7.");
}

TEST(LineSettings, SettersReconfigureAnOpenPort) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  auto applied = [&] { return rig.COM1->Applied.size(); };
  ASSERT_EQ(applied(), 1u);
  rig.R().SetEnableDTROnOpen(false);  // lowers DTR at once
  EXPECT_EQ(applied(), 2u);
  EXPECT_EQ(rig.COM1->Applied.back().Flags, 0x1001u);
  rig.R().SetEnableDTROnOpen(false);  // no change, nothing applied
  rig.R().SetEnableRTSOnOpen(true);
  EXPECT_EQ(applied(), 2u);
  rig.R().SetEnableRTSOnOpen(false);
  EXPECT_EQ(rig.COM1->Applied.back().Flags, 0x0001u);
  // Unlike the DTR and RTS setters, these four do not compare with the present value. One opening,
  // two modem line changes and these four make 7.
  rig.R().SetBaudRate(br004800);  // the present value is applied again
  rig.R().SetDataWidth(dw8Bits);
  rig.R().SetParity(pbNone);
  rig.R().SetStopBits(sb1Bit);
  EXPECT_EQ(applied(), 7u);
}

TEST(LineSettings, RefusalWhileOpenKeepsTheValueAndTheConnection) {
  TReceiverRig rig;
  rig.OpenOn(spCOM1);
  rig.COM1->RefuseConfiguration = true;
  EXPECT_EQ(ErrorOf([&] { rig.R().SetBaudRate(br921600); }), "Cannot connect to COM1.");
  // The new rate is stored even though the device refused it, so the property can differ from what
  // the line runs at.
  EXPECT_EQ(rig.R().BaudRate(), br921600);
  EXPECT_EQ(rig.R().IsConnected(), spCOM1);
  rig.COM1->Input = "x";
  // Drops the entries made so far, so that the journal below shows only the read and the event
  // that prove the port still receives.
  rig.TakeJournal();
  rig.Run(std::chrono::milliseconds(1000));
  EXPECT_EQ(rig.TakeJournal(), (test::TJournal{"COM1 Read 1", "OnReceive"}));
}

TEST(LineSettings, ClosedPortOnlyStoresTheSetting) {
  TReceiverRig rig;
  rig.R().SetBaudRate(br019200);
  rig.R().SetEnableDTROnOpen(false);
  // No device was called: the settings wait in the component until the opening applies them.
  EXPECT_TRUE(rig.Journal.empty());
  rig.OpenOn(spCOM1);
  EXPECT_EQ(rig.COM1->Applied.at(0).BaudRate, 19200u);
  EXPECT_EQ(rig.COM1->Applied.at(0).Flags, 0x1001u);
}

}  // namespace
}  // namespace tavgps::test
