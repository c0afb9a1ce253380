// simulate's view of a recording: the times it paces by, its epochs and the waits between them;
// and how the tool escapes bytes it echoes.
#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tavgps/ByteEscape.h"
#include "tavgps/Recording.h"

namespace tavgps::tool {
namespace {

// Expected values are seconds since midnight: 103004.00 is 10 x 3600 + 30 x 60 + 4 = 37804. The
// time is field 1 of GGA, RMC, ZDA and GNS but field 5 of GLL. An empty time, one with four
// digits, hour 24 and a stray letter give no value, as do GSA and VTG, which carry no time. The
// fractions used, .25 and .5, are exact in binary, so plain equality holds.
TEST(Recording, TimeOfASentence) {
  const struct {
    const char* Sentence;
    std::optional<double> Seconds;
  } rows[] = {
      {"$GPGGA,103004.00,4807.03812,N,01131.00099,E,1,10,1.15,519.5,M,47.4,M,,*50", 37804.0},
      {"$GPRMC,235959.5,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", 86399.5},
      {"$GNRMC,000000,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", 0.0},
      {"$GPZDA,103001.25,15,06,2024,00,00*63", 37801.25},
      {"$GPGLL,4807.03862,N,01131.00236,E,103005.00,A,A*6F", 37805.0},
      {"$GNGNS,014035.00,4332.69262,S,17235.48549,E,RR,13,0.9,25.63,11.24,,*70", 6035.0},
      {"$GPGGA,,,,,,0,00,99.99,,,,,,*48", std::nullopt},
      {"$GPGGA,1030,4807.038*00", std::nullopt},
      {"$GPGGA,246000,4807.038*00", std::nullopt},
      {"$GPGGA,10300x,4807.038*00", std::nullopt},
      {"$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1*39", std::nullopt},
      {"$GPVTG,68.88,T,64.98,M,3.668,N,6.793,K,A*2E", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(SentenceTime(row.Sentence), row.Seconds) << row.Sentence;
}

// The date part may take several forms and adds nothing to the result. With AM or PM the hour is
// on the 12-hour clock: 9:05:07 PM is 21 x 3600 + 5 x 60 + 7 = 75907, 12:00:01 AM is second 1, and
// 12:00:01 PM is 43201. A date alone, or hour 25, gives no time.
TEST(Recording, TimeOfALogLinePrefix) {
  const struct {
    const char* Prefix;
    std::optional<double> Seconds;
  } rows[] = {
      {"12/23/26 21:43:13 ", 78193.0},
      {"23.12.2026 09:05:00 ", 32700.0},
      {"2026-12-23 9:05:07 PM ", 75907.0},
      {"12/23/2026 12:00:01 AM ", 1.0},
      {"12/23/2026 12:00:01 PM ", 43201.0},
      {"12/23/26 ", std::nullopt},
      {"12/23/26 25:00:00 ", std::nullopt},
  };
  for (const auto& row : rows) EXPECT_EQ(LogPrefixTime(row.Prefix), row.Seconds) << row.Prefix;
}

std::vector<TEpoch> Split(const std::string& text) {
  std::istringstream in(text);
  return SplitEpochs(in);
}

// The prefix wins over the sentence's own time: 21:43:13 gives 78193, where 103004.00 would give
// 37804. Lines with equal prefix times share an epoch, and the text line without a sentence leaves
// no bytes behind.
TEST(Recording, LogLinesLoseTheirPrefixAndAreTimedByIt) {
  const std::vector<TEpoch> epochs = Split(
      "12/23/26 21:43:13 $GPGGA,103004.00,,,,,0,00,99.99,,,,,,*64\r\n"
      "12/23/26 21:43:13 $GPRMC,103004.00,V,,,,,,,150624,,,N*7B\r\n"
      "12/23/26 21:43:15 $GPGGA,103005.00,,,,,0,00,99.99,,,,,,*65\r\n"
      "a line without a sentence\r\n");
  ASSERT_EQ(epochs.size(), 2u);
  EXPECT_EQ(epochs[0].Bytes,
            "$GPGGA,103004.00,,,,,0,00,99.99,,,,,,*64\r\n$GPRMC,103004.00,V,,,,,,,150624,,,N*7B\r\n");
  EXPECT_EQ(epochs[0].Time, 78193.0);
  EXPECT_EQ(epochs[1].Bytes, "$GPGGA,103005.00,,,,,0,00,99.99,,,,,,*65\r\n");
  EXPECT_EQ(epochs[1].Time, 78195.0);
}

// The leading GSA has no epoch to follow, so it joins the first one, whose time then comes from
// the GGA after it. The blank line is dropped, and lines that ended in a bare LF come out with
// CRLF.
TEST(Recording, SentencesWithoutATimeStayWithTheEpochTheyFollow) {
  const std::vector<TEpoch> epochs = Split(
      "$GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99*30\n"
      "$GPGGA,103000.00,,,,,0,00,99.99,,,,,,*64\n"
      "\n"
      "$GPGSV,1,1,04,02,62,118,,05,41,302,,09,77,215,,20,51,155,*7A\r\n"
      "$GPRMC,103000.00,V,,,,,,,150624,,,N*7B\n"
      "$GPGGA,103001.00,,,,,0,00,99.99,,,,,,*65\n");
  ASSERT_EQ(epochs.size(), 2u);
  EXPECT_EQ(epochs[0].Time, 37800.0);
  EXPECT_EQ(epochs[0].Bytes,
            "$GPGSA,A,1,,,,,,,,,,,,,99.99,99.99,99.99*30\r\n"
            "$GPGGA,103000.00,,,,,0,00,99.99,,,,,,*64\r\n"
            "$GPGSV,1,1,04,02,62,118,,05,41,302,,09,77,215,,20,51,155,*7A\r\n"
            "$GPRMC,103000.00,V,,,,,,,150624,,,N*7B\r\n");
  EXPECT_EQ(epochs[1].Time, 37801.0);
}

// Builds epochs that differ only in their time; the bytes are a filler, the same for each.
std::vector<TEpoch> Timed(const std::vector<std::optional<double>>& times) {
  std::vector<TEpoch> epochs;
  for (const auto& time : times) epochs.push_back({"$X\r\n", time});
  return epochs;
}

// Wait i is the time of epoch i less that of the one before, divided by the speed: at speed 4, 13
// - 11 gives 0.5. The first epoch has no predecessor and borrows the second one's wait, which the
// 0.2 row shows; a lone epoch gets one second. Across midnight, 0 - 86399 + 86400 is 1. A fixed
// rate of 5 gives 1 / 5 = 0.2.
TEST(Recording, WaitsFollowTheTimesDividedBySpeed) {
  const struct {
    std::vector<std::optional<double>> Times;
    double Speed;
    std::optional<double> Rate;
    std::vector<double> Waits;
  } rows[] = {
      {{10, 11, 13}, 1, std::nullopt, {1, 1, 2}},
      {{10, 10.2, 10.4}, 1, std::nullopt, {0.2, 0.2, 0.2}},
      {{10, 11, 13}, 4, std::nullopt, {0.25, 0.25, 0.5}},
      {{86399, 0, 1}, 1, std::nullopt, {1, 1, 1}},          // across midnight
      {{10, 5, 6}, 2, std::nullopt, {0.5, 0.5, 0.5}},       // back in time: one second
      {{std::nullopt, 10, 12}, 1, std::nullopt, {1, 1, 2}}, // no time: one second
      {{10, 11, 13}, 1, 5.0, {0.2, 0.2, 0.2}},              // a fixed rate ignores the times
      {{10}, 1, std::nullopt, {1}},
  };
  for (const auto& row : rows) {
    const std::vector<double> waits = EpochWaits(Timed(row.Times), row.Speed, row.Rate);
    // Has to stop the test on a mismatch, since the loop indexes both vectors by the same i.
    ASSERT_EQ(waits.size(), row.Waits.size());
    for (std::size_t i = 0; i < waits.size(); ++i)
      EXPECT_NEAR(waits[i], row.Waits[i], 1e-9) << "row with speed " << row.Speed << ", wait " << i;
  }
}

// A backslash is doubled so that a literal one can't be mistaken for the start of an escape. The
// NUL row needs the explicit length 3, as a plain literal would end at the NUL. Bytes from 0x80 up
// must print as two hex digits, even where char is signed.
TEST(ByteEscape, PrintableAsciiStaysAndTheRestIsHex) {
  const struct {
    std::string Bytes;
    const char* Text;
  } rows[] = {
      {"$PGRMO,,2*75", "$PGRMO,,2*75"},
      {"\x1B[2J", "\\x1B[2J"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"tab\there\r", "tab\\x09here\\x0D"},
      {"back\\slash", "back\\\\slash"},
      {"\x7F\x80\xFF", "\\x7F\\x80\\xFF"},
  };
  for (const auto& row : rows) EXPECT_EQ(EscapeBytes(row.Bytes), row.Text) << row.Text;
}

}  // namespace
}  // namespace tavgps::tool
