// The log record: its shape, and the escaping that keeps a sentence on its one line.
#include "nmea/LogLine.h"

#include <gtest/gtest.h>

#include <string>

namespace tavgps::test {
namespace {

using namespace std::string_literals;

// One row serves both directions: Stored must be what the writer makes of Sentence, and must read
// back to the same bytes.
struct TEscapeCase {
  std::string Sentence;
  std::string Stored;
};

// GoogleTest finds this by argument-dependent lookup. PrintToString shows control bytes as
// escapes, so a failing row cannot disturb the terminal.
void PrintTo(const TEscapeCase& c, std::ostream* os) { *os << testing::PrintToString(c.Sentence); }

class LogEscape : public testing::TestWithParam<TEscapeCase> {};

TEST_P(LogEscape, StoresTheSentenceOnOneLineAndReadsItBack) {
  const TEscapeCase& c = GetParam();
  EXPECT_EQ(EscapeLogText(c.Sentence), c.Stored);
  EXPECT_EQ(UnescapeLogText(c.Stored), c.Sentence);
}

// The "s" suffix gives a literal its full length. Without it the row with "\0" would end after
// "$GP".
INSTANTIATE_TEST_SUITE_P(
    Table, LogEscape,
    testing::Values(TEscapeCase{"$GPGGA,123519,4807.038,N*47", "$GPGGA,123519,4807.038,N*47"},
                    TEscapeCase{" ~", " ~"},  // the ends of printable ASCII are stored as they are
                    TEscapeCase{"$GPGGA,1\n$GPRMC,2*00", "$GPGGA,1\\x0A$GPRMC,2*00"},
                    TEscapeCase{"$GPGGA,\r,\x1B[2J,\a"s, "$GPGGA,\\x0D,\\x1B[2J,\\x07"},
                    TEscapeCase{"$GP\0GGA"s, "$GP\\x00GGA"},
                    TEscapeCase{"\x1F\x7F\x80\xFF", "\\x1F\\x7F\\x80\\xFF"},
                    TEscapeCase{"a\\b",
                                "a\\\\b"},  // so a stored "\x41" is never the sentence's own text
                    TEscapeCase{"\\x41", "\\\\x41"}, TEscapeCase{"", ""}));

TEST(LogEscape, EveryByteSurvivesTheRoundTripAndOnlyPrintableASCIIIsStored) {
  std::string all;
  // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  const std::string stored = EscapeLogText(all);
  for (const char c : stored) {
    // Where char is signed, bytes from 0x80 up are negative and fail the first comparison; where
    // it is unsigned they fail the second.
    EXPECT_TRUE(c >= 0x20 && c <= 0x7E)
        << "byte " << static_cast<int>(static_cast<unsigned char>(c));
  }
  // Of 256 bytes 95 are printable, and the backslash among them takes two characters: 94 + 2 + 161
  // * 4 = 740.
  EXPECT_EQ(stored.size(), 95u - 1u + 2u + 161u * 4u);  // raw, "\\", and \xHH for the rest
  EXPECT_EQ(UnescapeLogText(stored), all);
}

// Reading is strict, so each sentence has a single stored form. "\x41" is refused because the
// writer stores "A" raw, "\x5C" because it doubles the backslash, and "\x0a" because its hex
// digits are upper case.
TEST(LogEscape, TextTheWriterNeverProducesIsNotRead) {
  for (const std::string text : {"\\"s, "a\\"s, "\\y"s, "\\x"s, "\\x4"s, "\\x0a"s, "\\x41"s,
                                 "\\x5C"s, "\\X0A"s, "\x01"s, "\n"s, "\xC3\xA9"s}) {
    EXPECT_EQ(UnescapeLogText(text), std::nullopt) << testing::PrintToString(text);
  }
}

TEST(LogLine, DateTimeAndTheEscapedSentenceOnOneCRLFLine) {
  EXPECT_EQ(LogLine("06.05.2024", "12:34:56", "$GPVTG,054.7,T*00"),
            "06.05.2024 12:34:56 $GPVTG,054.7,T*00\r\n");
  EXPECT_EQ(LogLine("06.05.2024", "12:34:56", "$GPVTG,\n,\x1B,\0,\\*00"s),
            "06.05.2024 12:34:56 $GPVTG,\\x0A,\\x1B,\\x00,\\\\*00\r\n");
}

}  // namespace
}  // namespace tavgps::test
