/*
 * Checks that a TDCB record and the Windows DCB convert into each other without losing or moving
 * anything. The size and offset checks come first because the flags are compared as one raw 32-bit
 * word, read from a fixed place in the DCB. The remaining tests fill a TDCB, convert it with
 * ToWin32Dcb and inspect the result by bit-field, by whole word or by member, and two of them
 * convert it back with FromWin32Dcb.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <tuple>

#include "serial/Win32Dcb.h"

namespace tavgps::test {
namespace {

std::uint32_t FlagsWordOf(const DCB& dcb) {
  std::uint32_t word = 0;
  // The DCB names only the single bit-fields, and offsetof cannot be applied to those. The word
  // follows two 4-byte members, DCBlength and BaudRate, hence offset 8.
  std::memcpy(&word, reinterpret_cast<const char*>(&dcb) + 8, sizeof word);
  return word;
}

TEST(Win32Dcb, HasTheLayoutOfTheRecord) {
  EXPECT_EQ(sizeof(DCB), 28u);
  EXPECT_EQ(sizeof(TDCB), 28u);
  EXPECT_EQ(offsetof(DCB, XonLim), offsetof(TDCB, XonLim));
  EXPECT_EQ(offsetof(DCB, ByteSize), offsetof(TDCB, ByteSize));
  EXPECT_EQ(offsetof(DCB, EvtChar), offsetof(TDCB, EvtChar));
}

TEST(Win32Dcb, TheFourFlagsWordsSetExactlyTheirBitFields) {
  struct TRow {
    std::uint32_t Flags;
    DWORD Dtr, Rts;
  };
  // In 0x1011, bit 0 is fBinary, bit 4 sets fDtrControl to 1 and bit 12 sets fRtsControl to 1; the
  // other rows clear one or both of these controls.
  const TRow rows[] = {{0x1011, DTR_CONTROL_ENABLE, RTS_CONTROL_ENABLE},
                       {0x0011, DTR_CONTROL_ENABLE, RTS_CONTROL_DISABLE},
                       {0x1001, DTR_CONTROL_DISABLE, RTS_CONTROL_ENABLE},
                       {0x0001, DTR_CONTROL_DISABLE, RTS_CONTROL_DISABLE}};
  for (const TRow& r : rows) {
    TDCB t;
    t.Flags = r.Flags;
    const DCB d = ToWin32Dcb(t);
    EXPECT_EQ(FlagsWordOf(d), r.Flags) << std::hex << r.Flags;
    EXPECT_EQ(d.fBinary, 1u);
    EXPECT_EQ(d.fDtrControl, r.Dtr) << std::hex << r.Flags;
    EXPECT_EQ(d.fRtsControl, r.Rts) << std::hex << r.Flags;
    // None of these fields can be negative, so the sum is 0 only if each of them is 0.
    EXPECT_EQ(d.fParity + d.fOutxCtsFlow + d.fOutxDsrFlow + d.fDsrSensitivity +
                  d.fTXContinueOnXoff + d.fOutX + d.fInX + d.fErrorChar + d.fNull +
                  d.fAbortOnError,
              0u)
        << std::hex << r.Flags;
  }
}

TEST(Win32Dcb, EveryBitKeepsItsPlaceBothWays) {
  // This includes the reserved upper bits, so the conversion has to carry the whole word and not
  // just the named fields.
  for (unsigned bit = 0; bit < 32; ++bit) {
    TDCB t;
    t.Flags = 1u << bit;
    const DCB d = ToWin32Dcb(t);
    EXPECT_EQ(FlagsWordOf(d), 1u << bit) << "bit " << bit;
    EXPECT_EQ(FromWin32Dcb(d).Flags, 1u << bit) << "bit " << bit;
  }
}

TEST(Win32Dcb, CarriesEveryOtherMember) {
  TDCB t;
  t.BaudRate = 921600;
  t.XonLim = 100;
  t.XoffLim = 200;
  t.ByteSize = 5;
  t.Parity = MARKPARITY;
  t.StopBits = ONE5STOPBITS;
  t.XonChar = 0x11;
  t.XoffChar = 0x13;
  t.ErrorChar = '?';
  t.EofChar = 0x1A;
  t.EvtChar = '\n';
  const DCB d = ToWin32Dcb(t);
  EXPECT_EQ(d.DCBlength, 28u);
  EXPECT_EQ(d.BaudRate, 921600u);
  EXPECT_EQ(d.XonLim, 100);
  EXPECT_EQ(d.XoffLim, 200);
  EXPECT_EQ(d.ByteSize, 5);
  EXPECT_EQ(d.Parity, MARKPARITY);
  EXPECT_EQ(d.StopBits, ONE5STOPBITS);
  EXPECT_EQ(d.XonChar, 0x11);
  EXPECT_EQ(d.XoffChar, 0x13);
  EXPECT_EQ(d.ErrorChar, '?');
  EXPECT_EQ(d.EofChar, 0x1A);
  EXPECT_EQ(d.EvtChar, '\n');
  // The tuple also covers the length and the two reserved members, which the test never sets.
  auto members = [](const TDCB& x) {
    return std::make_tuple(x.DCBlength, x.BaudRate, x.Flags, x.wReserved, x.XonLim, x.XoffLim,
                           x.ByteSize, x.Parity, x.StopBits, x.XonChar, x.XoffChar, x.ErrorChar,
                           x.EofChar, x.EvtChar, x.wReserved1);
  };
  EXPECT_EQ(members(FromWin32Dcb(d)), members(t));
}

}  // namespace
}  // namespace tavgps::test
