// The one table of sentence types and the input filter built on it.
#include <gtest/gtest.h>

#include <string>

#include "nmea/SentenceFilter.h"
#include "nmea/SentenceTable.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

// The position in this list is the command's value: index c is cast to TNMEACommand and compared
// with the row. A new command therefore needs its address at the same place as its enumerator. An
// entry left out at the end would be a null pointer, which std::string must not be given.
TEST(SentenceTableTest, EachCommandHasOneRowFoundByItsAddress) {
  const char* const addresses[NMEACommandCount] = {"$GPAAM", "$GPBWC", "$GPGGA", "$GPGLL",
                                                   "$GPMSS", "$GPRMB", "$GPRMC", "$GPGSA",
                                                   "$GPGSV", "$GPVTG", "$GPZDA",
                                                   "$GPGNS", "$GPGST", "$GPHDT", "$GPTHS",
                                                   "$GPTXT", "$GPGBS"};
  for (int c = 0; c < NMEACommandCount; ++c) {
    const TSentenceType* type = FindSentenceType(std::string(addresses[c]) + ",1,2*00");
    // Stops the test here on a miss, since the next check dereferences the row.
    ASSERT_NE(type, nullptr) << addresses[c];
    EXPECT_EQ(type->Command, static_cast<TNMEACommand>(c)) << addresses[c];
    // The formatter's slot finds the row under any talker.
    const std::string other = "$IN" + std::string(addresses[c] + 3) + ",1,2*00";
    // Dropping the first three characters removes "$GP", so "$GPGGA" is looked up as
    // "$INGGA,1,2*00" and must still give the GGA row.
    const TSentenceType* byFormatter = FindSentenceFormatter(other);
    ASSERT_NE(byFormatter, nullptr) << other;
    EXPECT_EQ(byFormatter->Command, static_cast<TNMEACommand>(c)) << other;
  }
  // 0x1FFFF is seventeen one bits, one for each command, so this value changes when a command is
  // added.
  EXPECT_EQ(TNMEACommands::All().Bits(), 0x1FFFFu) << "All() is every command, GPGBS the 17th";
  EXPECT_EQ(FindSentenceFormatter("$GPGSS,1*00"), nullptr) << "a slot's letters are compared";
  EXPECT_EQ(FindSentenceType("$GPGG"), nullptr);
  EXPECT_EQ(FindSentenceType("$gpgga,1"), nullptr) << "addresses compare case-sensitively";
  // This lookup compares the talker too, so GGA under GN is not found here, though the formatter
  // lookup would find it.
  EXPECT_EQ(FindSentenceType("$GNGGA,1"), nullptr);
}

// The formatter's slot against the rows' addresses, for every three letters (so every slot,
// filled or empty, and every near miss of a row), also as a bare address of six bytes.
TEST(SentenceTableTest, TheFormatterLookupFindsARowForItsLettersOnly) {
  for (char a = 'A'; a <= 'Z'; ++a) {
    for (char b = 'A'; b <= 'Z'; ++b) {
      for (char c = 'A'; c <= 'Z'; ++c) {
        const std::string letters{a, b, c};
        // The full-address lookup is the reference: it gives null for letters without a row, and
        // the formatter lookup must then give null as well.
        const TSentenceType* row = FindSentenceType("$GP" + letters);
        ASSERT_EQ(FindSentenceFormatter("$GN" + letters + ",1*00"), row) << letters;
        ASSERT_EQ(FindSentenceFormatter("$GP" + letters), row) << letters;
      }
    }
  }
  EXPECT_EQ(FindSentenceFormatter("$GPGG"), nullptr);
  // The letters match a row, but the leading "$" is required too.
  EXPECT_EQ(FindSentenceFormatter("#GPGGA,1"), nullptr);
}

struct TFilterCase {
  std::string Sentence;
  bool ForceChecksum;
  TNMEACommands Commands;
  bool Expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// TFilterCase.
void PrintTo(const TFilterCase& c, std::ostream* os) {
  *os << c.Sentence << " force=" << c.ForceChecksum << " commands=" << c.Commands.Bits();
}

class SentenceFilterTest : public ::testing::TestWithParam<TFilterCase> {};

TEST_P(SentenceFilterTest, Accepts) {
  const TFilterCase& c = GetParam();
  EXPECT_EQ(PassesFilter(c.Sentence, c.ForceChecksum, c.Commands), c.Expected);
}

const std::string GoodGGA = WithChecksum("$GPGGA,123519,4807.038,N");
// The same body as GoodGGA, so only the checksum digits can make the two differ.
const std::string BadGGA = "$GPGGA,123519,4807.038,N*00";

// The last case has a correct checksum and every command allowed, yet is refused because no row
// has its address.
INSTANTIATE_TEST_SUITE_P(
    Cases, SentenceFilterTest,
    ::testing::Values(TFilterCase{GoodGGA, true, TNMEACommands::All(), true},
                      TFilterCase{BadGGA, true, TNMEACommands::All(), false},
                      TFilterCase{BadGGA, false, TNMEACommands::All(), true},
                      TFilterCase{GoodGGA, true, TNMEACommands::All().Without(GPGGA), false},
                      TFilterCase{GoodGGA, true, TNMEACommands().With(GPGGA), true},
                      TFilterCase{WithChecksum("$GPXXX,1"), false, TNMEACommands::All(), false}));

}  // namespace
}  // namespace tavgps::test
