// The streaming writer against nlohmann's dump, the form the replay output has always had.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "tavgps/JsonWriter.h"

namespace tavgps::tool {
namespace {

using json = nlohmann::ordered_json;

// Indent -1 gives the one-line form, false leaves non-ASCII characters unescaped, and the replace
// handler puts U+FFFD for invalid UTF-8 where the default would throw.
std::string Dumped(const json& value) {
  return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// A new writer for each number, so no separator or earlier text gets into the comparison.
std::string Written(double value) {
  TJsonWriter writer;
  writer.Number(value);
  return std::string(writer.Text());
}

TEST(JsonWriter, NumbersAsNlohmannPrintsThem) {
  // Includes a negative zero, whose sign must survive, the smallest subnormal and the largest
  // double, and 0.1 + 0.2, which needs 17 digits to read back unchanged.
  const double cases[] = {0.0, -0.0, 1.0, 519.5, 47.6892, 274.84178, 1e-5, 123456789012345678.0,
                          1e15, 1e16, 0.1 + 0.2, 5e-324, std::numeric_limits<double>::max(),
                          -3.9, 48.129913666666667, 11.549764};
  for (const double value : cases) EXPECT_EQ(Written(value), Dumped(value)) << value;
  // Non-finite values have no JSON form; nlohmann prints null.
  EXPECT_EQ(Written(std::nan("")), "null");
  EXPECT_EQ(Written(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(Written(std::nan("")), Dumped(std::nan("")));
}

// The texts where Grisu2 and the shortest form part are about one double in a thousand; many
// random ones make sure the writer takes Grisu2's.
TEST(JsonWriter, RandomDoublesAsNlohmannPrintsThem) {
  std::mt19937_64 random(12);
  std::uniform_real_distribution<double> coordinates(-180, 180);
  int mismatches = 0;
  // Stops after five mismatches, so that a broken writer does not flood the log.
  for (int i = 0; i < 200000 && mismatches < 5; ++i) {
    double value = coordinates(random);
    // Even rounds draw coordinates, the values the tool prints; odd rounds take 64 random bits as
    // a double and so reach every magnitude. About one pattern in 2048 is infinite or not a number
    // and is skipped.
    if (i % 2) {
      const std::uint64_t bits = random();
      std::memcpy(&value, &bits, sizeof value);
      if (!std::isfinite(value)) continue;
    }
    if (Written(value) != Dumped(value)) {
      ++mismatches;
      ADD_FAILURE() << Written(value) << " against " << Dumped(value);
    }
  }
}

// Short decimals are written without Grisu2 when they lie well inside their interval: every
// such text must still be Grisu2's. Decimals of up to eight fraction digits over the whole
// range the short form takes, their neighbouring doubles (which are not short and lie at the
// interval's edge for the decimal), and the decimals next to powers of two, whose interval is
// lopsided.
TEST(JsonWriter, ShortDecimalsAsNlohmannPrintsThem) {
  std::mt19937_64 random(21);
  int mismatches = 0;
  const auto check = [&](double value) {
    if (Written(value) == Dumped(value) || ++mismatches > 5) return;
    ADD_FAILURE() << Written(value) << " against " << Dumped(value);
  };
  for (int i = 0; i < 100000; ++i) {
    const int digits = static_cast<int>(random() % 17);  // significant digits
    const int fraction = static_cast<int>(random() % 9);
    std::uint64_t limit = 1;
    for (int d = 0; d < digits; ++d) limit *= 10;
    const std::string text = std::to_string(random() % limit + 1) + "e-" + std::to_string(fraction);
    const double value = std::strtod(text.c_str(), nullptr);
    for (const double v : {value, std::nextafter(value, 0.0), std::nextafter(value, 1e300)}) {
      check(v);
      check(-v);
    }
  }
  for (int e = -12; e < 52; ++e) {
    const double power = std::ldexp(1.0, e);
    for (const double v : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300)}) {
      check(v);
    }
  }
  for (const double v : {1e-3, 9.99e14, 1e15, 0.001, 0.01, 0.1, 100.0, 0.5, 1e8, 12345678.9}) {
    check(v);
  }
}

TEST(JsonWriter, StringsEscapedAsNlohmannEscapesThem) {
  // Explicit lengths keep the control bytes apart from the literal's end and carry the text past
  // its embedded zero byte, where a plain literal would stop.
  const std::string cases[] = {"", "plain", "quote \" and backslash \\", "\b\f\n\r\t",
                               std::string("\x01\x1f\x7f", 3), std::string("nul\0in", 6),
                               "M\xC3\xBCnchen"};
  for (const std::string& text : cases) {
    TJsonWriter writer;
    writer.String(text);
    EXPECT_EQ(writer.Text(), Dumped(text)) << ::testing::PrintToString(text);
  }
}

TEST(JsonWriter, Latin1TextBecomesUtf8) {
  TJsonWriter writer;
  // Each byte from 0x80 up becomes two: 0xFC gives C3 BC. The closing quote must still be escaped.
  writer.Latin1String("M\xFCnchen \xA9\xFF\"");
  EXPECT_EQ(writer.Text(), "\"M\xC3\xBCnchen \xC2\xA9\xC3\xBF\\\"\"");
}

// The calls never ask for a comma, so the writer has to place them itself, also after a nested or
// empty container. The second round shows that EndLine leaves no separator pending for the next
// line.
TEST(JsonWriter, NestingAndSeparatorsAsACompactDump) {
  TJsonWriter writer;
  for (int line = 0; line < 2; ++line) {
    writer.BeginObject();
    writer.Key("event"), writer.String("E");
    writer.Key("list"), writer.BeginArray();
    writer.BeginObject(), writer.Key("a"), writer.Integer(-1), writer.EndObject();
    writer.BeginObject(), writer.EndObject();
    writer.Integer(2147483647), writer.Null();
    writer.EndArray();
    writer.Key("empty"), writer.BeginArray(), writer.EndArray();
    writer.Key("n"), writer.Number(2.5);
    writer.EndObject();
    writer.EndLine();
  }
  // ordered_json keeps the keys as written; the default json type would sort them and put "empty"
  // first.
  const json expected = json::parse(
      R"({"event":"E","list":[{"a":-1},{},2147483647,null],"empty":[],"n":2.5})");
  EXPECT_EQ(writer.Text(), Dumped(expected) + "\n" + Dumped(expected) + "\n");
}

}  // namespace
}  // namespace tavgps::tool
