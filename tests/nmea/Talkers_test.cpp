// The talker list: which texts it takes, how it keeps them, and what it lets through.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "nmea/SentenceFilter.h"
#include "nmea/Talkers.h"
#include "support/SentenceLines.h"

namespace tavgps::test {
namespace {

// An empty Normalised can stand for a refusal because no accepted list has an empty text: the
// empty list is itself refused.
struct TParseCase {
  std::string Text;
  std::string Normalised;  // empty: refused
};

void PrintTo(const TParseCase& c, std::ostream* os) { *os << '"' << c.Text << '"'; }

class TalkerListTest : public ::testing::TestWithParam<TParseCase> {};

// An accepted list is parsed twice. The second pass shows that the normalised text is valid input
// and no longer changes, so it can be stored and read again.
TEST_P(TalkerListTest, ParsesOrRefuses) {
  const TParseCase& c = GetParam();
  const auto set = TTalkerSet::Parse(c.Text);
  if (c.Normalised.empty()) {
    // The message reads the set only if there is one, so it can name a list that was wrongly
    // accepted.
    EXPECT_FALSE(set.has_value()) << "kept as " << (set ? set->Text() : std::string());
  } else {
    // Ends the test on an empty optional, which the next line would otherwise dereference.
    ASSERT_TRUE(set.has_value());
    EXPECT_EQ(set->Text(), c.Normalised);
    // What is kept reads back as itself.
    ASSERT_TRUE(TTalkerSet::Parse(set->Text()).has_value());
    EXPECT_EQ(TTalkerSet::Parse(set->Text())->Text(), c.Normalised);
  }
}

// Accepted lists come back trimmed, sorted and without duplicates: "GN, GP ,GA" becomes
// "GA,GN,GP". One bad item refuses the whole list, as in "GP,,GN", and "*" must stand alone. A
// digit may be the second character but not the first, so "U0" passes and "1P" does not.
INSTANTIATE_TEST_SUITE_P(
    Lists, TalkerListTest,
    ::testing::Values(TParseCase{"GP", "GP"}, TParseCase{"GP,GN,GL", "GL,GN,GP"},
                      TParseCase{"GN, GP ,GA", "GA,GN,GP"}, TParseCase{"GP,GP", "GP"},
                      TParseCase{"*", "*"}, TParseCase{" * ", "*"}, TParseCase{"U0,GB", "GB,U0"},
                      TParseCase{"BD,QZ,GQ,GI", "BD,GI,GQ,QZ"},
                      // refused
                      TParseCase{"", ""}, TParseCase{" ", ""}, TParseCase{"G,P", ""},
                      TParseCase{"gp", ""}, TParseCase{"Gp", ""}, TParseCase{"GPS", ""},
                      TParseCase{"G", ""}, TParseCase{"GP,", ""}, TParseCase{",GP", ""},
                      TParseCase{"GP,,GN", ""}, TParseCase{"*,GP", ""}, TParseCase{"GP,*", ""},
                      TParseCase{"**", ""}, TParseCase{"1P", ""}, TParseCase{"G-", ""},
                      TParseCase{"PG", ""},  // P begins the proprietary sentences
                      TParseCase{"GP;GN", ""}, TParseCase{"G P", ""}));

// "*" still demands a well-formed talker: two characters, upper case, and not one that begins with
// P.
TEST(TalkerSet, DefaultsToGPAndAdmitsByTheAddress) {
  const TTalkerSet gp;
  EXPECT_EQ(gp.Text(), "GP");
  EXPECT_FALSE(gp.AdmitsSeveral());
  EXPECT_TRUE(gp.AdmitsSentence("$GPGGA,1"));
  EXPECT_FALSE(gp.AdmitsSentence("$GNGGA,1"));
  // Too short to hold a talker; the answer is a plain no.
  EXPECT_FALSE(gp.AdmitsSentence("$G"));
  const TTalkerSet any = *TTalkerSet::Parse("*");
  EXPECT_TRUE(any.AdmitsSeveral());
  EXPECT_TRUE(any.AdmitsSentence("$GNGGA,1"));
  EXPECT_TRUE(any.AdmitsSentence("$U5GGA,1"));
  EXPECT_FALSE(any.AdmitsSentence("$PGRME,1")) << "proprietary sentences have no talker";
  EXPECT_FALSE(any.AdmitsSentence("$gnGGA,1"));
  EXPECT_FALSE(any.AdmitsSentence("$G,GGA"));
  EXPECT_TRUE(TTalkerSet::Parse("GN,GP")->AdmitsSeveral());
  // Duplicates are merged before the question is answered, so "GN,GN" counts as one talker.
  EXPECT_FALSE(TTalkerSet::Parse("GN,GN")->AdmitsSeveral());
}

// The admission looks a talker's two bytes up in tables; the list's parser checks them by
// hand. For every pair of bytes they agree: any talker admits exactly the pairs the parser
// takes as an identifier, and the set of that one identifier admits it and not its neighbours.
TEST(TalkerSet, AdmitsEveryPairOfBytesExactlyAsTheParserReadsIt) {
  const TTalkerSet any = *TTalkerSet::Parse("*");
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const char first = static_cast<char>(a);
      const char second = static_cast<char>(b);
      std::optional<TTalkerSet> one = TTalkerSet::Parse(std::string{first, second});
      if (one && one->Text() == "*") one.reset();  // " *": a blank and "any", not an identifier
      ASSERT_EQ(any.Admits(first, second), one.has_value()) << a << " " << b;
      if (!one) continue;
      ASSERT_TRUE(one->Admits(first, second)) << a << " " << b;
      ASSERT_FALSE(one->Admits(first, static_cast<char>(b + 1))) << a << " " << b;
      ASSERT_FALSE(one->Admits(static_cast<char>(a + 1), second)) << a << " " << b;
    }
  }
}

// Talkers is list text for TTalkerSet::Parse and must be a list it accepts, because the test
// dereferences the result unchecked.
struct TTalkerFilterCase {
  std::string Sentence;
  std::string Talkers;
  TNMEACommands Commands;
  bool Expected;
};

void PrintTo(const TTalkerFilterCase& c, std::ostream* os) {
  *os << c.Sentence << " talkers=" << c.Talkers << " commands=" << c.Commands.Bits();
}

class TalkerFilterTest : public ::testing::TestWithParam<TTalkerFilterCase> {};

// The checksum is required in each row, so a refusal on talker or type needs a sentence built by
// WithChecksum; otherwise the checksum would hide the reason.
TEST_P(TalkerFilterTest, TalkerThenFormatterDecide) {
  const TTalkerFilterCase& c = GetParam();
  EXPECT_EQ(PassesFilter(c.Sentence, true, c.Commands, *TTalkerSet::Parse(c.Talkers)), c.Expected);
}

// A constant base for the rows: Without yields a separate set and leaves this one complete.
const auto All = TNMEACommands::All();

// "$GNRM" has a talker but an incomplete formatter. "$PGRMC" would split into PG and the known
// RMC, but the leading P keeps it out even under "*".
INSTANTIATE_TEST_SUITE_P(
    Cases, TalkerFilterTest,
    ::testing::Values(
        TTalkerFilterCase{WithChecksum("$GPRMC,1"), "GP", All, true},
        TTalkerFilterCase{WithChecksum("$GNRMC,1"), "GP", All, false},
        TTalkerFilterCase{WithChecksum("$GNRMC,1"), "*", All, true},
        TTalkerFilterCase{WithChecksum("$GNRMC,1"), "GN,GL", All, true},
        TTalkerFilterCase{WithChecksum("$GLGSV,1"), "GN,GL", All, true},
        TTalkerFilterCase{WithChecksum("$GAGSV,1"), "GN,GL", All, false},
        // The type filter applies to the formatter whatever the talker.
        TTalkerFilterCase{WithChecksum("$GNRMC,1"), "*", All.Without(GPRMC), false},
        TTalkerFilterCase{WithChecksum("$GNGSA,1"), "*", TNMEACommands().With(GPGSA), true},
        TTalkerFilterCase{WithChecksum("$GNXYZ,1"), "*", All, false},
        TTalkerFilterCase{"$GNRMC,1*00", "*", All, false},  // the checksum still counts
        TTalkerFilterCase{WithChecksum("$GNRM"), "*", All, false},
        TTalkerFilterCase{WithChecksum("$PGRMC,1"), "*", All, false}));

}  // namespace
}  // namespace tavgps::test
