/*
 * Checks number formatting and parsing with a caller-chosen decimal separator through two tables
 * of cases. Each table row is a struct handed to a parameterized test, which makes one call and
 * compares the whole result. The PrintTo overloads put the input into failure messages.
 */
#include <gtest/gtest.h>

#include "base/FloatText.h"

namespace tavgps::test {
namespace {

struct TFormatCase {
  double Value;
  char Separator;
  const char* Expected;
};

// GoogleTest finds this overload by argument type; without it a failing case would be shown as the
// raw bytes of the struct.
void PrintTo(const TFormatCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.Value) << " '" << c.Separator << "'";
}

class FormatGeneral15Test : public ::testing::TestWithParam<TFormatCase> {};

TEST_P(FormatGeneral15Test, Writes15SignificantDigits) {
  const TFormatCase& c = GetParam();
  EXPECT_EQ(FormatGeneral15(c.Value, c.Separator), c.Expected) << ::testing::PrintToString(c);
}

// The rows cover both ends of plain notation: 0.0001 is still written out while 2.5e-5 takes an
// exponent, and 1e15, which needs 16 digits, does too. Rounding to 15 digits turns 0.1 + 0.2 into
// 0.3, and negative zero loses its sign.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatGeneral15Test,
    ::testing::Values(TFormatCase{4807.038, '.', "4807.038"},
                      TFormatCase{4807.038, ',', "4807,038"},
                      TFormatCase{-4807.038, '.', "-4807.038"},
                      TFormatCase{1131.0, '.', "1131"},
                      TFormatCase{-1131.0, ',', "-1131"},
                      TFormatCase{0.0, '.', "0"},
                      TFormatCase{-0.0, '.', "0"},
                      TFormatCase{0.0001, ',', "0,0001"},
                      TFormatCase{0.1 + 0.2, '.', "0.3"},
                      TFormatCase{2.0 / 3.0, '.', "0.666666666666667"},
                      TFormatCase{123456789.123456789, '.', "123456789.123457"},
                      TFormatCase{99999.9999, '.', "99999.9999"},
                      TFormatCase{2.5e-5, '.', "2.5e-05"},
                      TFormatCase{1e15, '.', "1e+15"}));

struct TParseCase {
  const char* Text;
  char Separator;
  std::optional<double> Expected;
};

void PrintTo(const TParseCase& c, std::ostream* os) {
  *os << "\"" << c.Text << "\" '" << c.Separator << "'";
}

class ParseDecimalTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseDecimalTest, ReadsTheWholeText) {
  const TParseCase& c = GetParam();
  EXPECT_EQ(ParseDecimal(c.Text, c.Separator), c.Expected) << ::testing::PrintToString(c);
}

// An empty optional stands for rejected text: the wrong separator, a sign in the middle, a second
// separator, a trailing blank or no text. Zero is a value of its own, as "00000.0000" shows.
INSTANTIATE_TEST_SUITE_P(
    Table, ParseDecimalTest,
    ::testing::Values(TParseCase{"4807.0380", '.', 4807.038},
                      TParseCase{"4807,0380", ',', 4807.038},
                      TParseCase{"-505.0000", '.', -505.0},
                      TParseCase{"00000.0000", '.', 0.0},
                      TParseCase{"4807.0380", ',', std::nullopt},
                      TParseCase{"12-5.0000", '.', std::nullopt},
                      TParseCase{"1,2,3", ',', std::nullopt},
                      TParseCase{"4807.0380 ", '.', std::nullopt},
                      TParseCase{"", '.', std::nullopt}));

}  // namespace
}  // namespace tavgps::test
