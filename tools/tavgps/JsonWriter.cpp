#include "tavgps/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/detail/conversions/to_chars.hpp>

namespace tavgps::tool {

namespace {

constexpr std::array<char, 16> kHex = {'0', '1', '2', '3', '4', '5', '6', '7',
                                       '8', '9', 'a', 'b', 'c', 'd', 'e', 'f'};

// One byte that needs an escape, as nlohmann escapes it.
char* EscapedChar(char* out, char ch) {
  char named = 0;
  switch (ch) {
    case '"': named = '"'; break;
    case '\\': named = '\\'; break;
    case '\b': named = 'b'; break;
    case '\f': named = 'f'; break;
    case '\n': named = 'n'; break;
    case '\r': named = 'r'; break;
    case '\t': named = 't'; break;
    default: break;
  }
  *out++ = '\\';
  if (named != 0) {
    *out++ = named;
    return out;
  }
  const auto code = static_cast<unsigned char>(ch);
  const char text[] = {'u', '0', '0', kHex[code >> 4], kHex[code & 0xF]};
  std::memcpy(out, text, sizeof text);
  return out + sizeof text;
}

}  // namespace

constexpr std::array<TJsonWriter::TSmallInteger, 1000> TJsonWriter::SmallIntegerTable() {
  std::array<TJsonWriter::TSmallInteger, 1000> table{};
  for (unsigned v = 0; v < table.size(); ++v) {
    auto& entry = table[v];
    unsigned at = 0;
    if (v >= 100) entry.Digits[at++] = static_cast<char>('0' + v / 100);
    if (v >= 10) entry.Digits[at++] = static_cast<char>('0' + v / 10 % 10);
    entry.Digits[at++] = static_cast<char>('0' + v % 10);
    entry.Length = static_cast<std::uint8_t>(at);
  }
  return table;
}

const std::array<TJsonWriter::TSmallInteger, 1000> TJsonWriter::SmallIntegers =
    SmallIntegerTable();

void TJsonWriter::Grow(std::size_t count) {
  const auto size = static_cast<std::size_t>(Cursor_ - Buffer_.data());
  Buffer_.resize(std::max(Buffer_.size() * 2, size + count + 4096));
  Cursor_ = Buffer_.data() + size;
  Limit_ = Buffer_.data() + Buffer_.size();
}

// Text between escapes is copied as one run: names and most values have none.
char* TJsonWriter::EscapedText(char* out, std::string_view utf8) {
  *out++ = '"';
  const char* from = utf8.data();
  const char* const end = from + utf8.size();
  for (;;) {
    const char* escape = std::find_if(from, end, NeedsEscape);
    std::memcpy(out, from, static_cast<std::size_t>(escape - from));
    out += escape - from;
    if (escape == end) break;
    out = EscapedChar(out, *escape);
    from = escape + 1;
  }
  *out++ = '"';
  return out;
}

char* TJsonWriter::Latin1Text(char* out, std::string_view latin1) {
  *out++ = '"';
  for (const char ch : latin1) {
    const auto code = static_cast<unsigned char>(ch);
    if (code >= 0x80) {
      *out++ = static_cast<char>(0xC0 | (code >> 6));
      *out++ = static_cast<char>(0x80 | (code & 0x3F));
    } else if (NeedsEscape(ch)) {
      out = EscapedChar(out, ch);
    } else {
      *out++ = ch;
    }
  }
  *out++ = '"';
  return out;
}

namespace {

// a * b as product + error exactly (Dekker's product; one fused multiply-add where the target
// has one, as the compiler could otherwise fuse the steps of Dekker's form and lose it).
void ExactProduct(double a, double b, double& product, double& error) {
  product = a * b;
#if defined(__FP_FAST_FMA)
  error = std::fma(a, b, -product);
#else
  constexpr double kSplit = 134217729.0;  // 2^27 + 1
  const double ca = kSplit * a;
  const double aHigh = ca - (ca - a);
  const double aLow = a - aHigh;
  const double cb = kSplit * b;
  const double bHigh = cb - (cb - b);
  const double bLow = b - bHigh;
  error = ((aHigh * bHigh - product) + aHigh * bLow + aLow * bHigh) + aLow * bLow;
#endif
}

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
constexpr std::uint32_t kWholePowersOfTen[] = {1,      10,      100,      1000,     10000,
                                               100000, 1000000, 10000000, 100000000};

// Whether Grisu2 finds the decimal whole * 10^-digits, which reads back as value: whether it
// lies well inside the values that read back as the value (Grisu2 narrows that interval by a
// thousandth to cover its own rounding). Checked with the exact product of the value and the
// power of ten.
bool GrisuFinds(double value, std::uint64_t bits, double whole, int digits) {
  const std::uint64_t ulpBits = ((bits >> 52) - 52) << 52;
  double ulp;
  std::memcpy(&ulp, &ulpBits, sizeof ulp);
  const double scale = kPowersOfTen[digits];
  // How far the decimal is from the value, in units of its last digit.
  double product;
  double error;
  ExactProduct(value, scale, product, error);
  const double off = std::fabs((whole - product) - error);
  return off <= 0.49 && off <= 0.49 * ulp * scale;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

char* TwoDigits(char* out, std::uint32_t value) {
  std::memcpy(out, kDigitPairs + 2 * value, 2);
  return out + 2;
}

// Grisu2's fixed form of units.fraction with `digits` fraction digits (519.0, 47.6892,
// 0.011): fraction holds them as eight digits, the first `digits` of them significant.
char* DecimalText(char* out, std::uint64_t units, std::uint32_t fraction, int digits) {
  if (units >= 100000000) {
    out = std::to_chars(out, out + 20, units).ptr;
  } else {
    auto rest = static_cast<std::uint32_t>(units);
    int length = 1;
    while (length < 8 && rest >= kWholePowersOfTen[length]) ++length;
    char* at = out + length;
    out = at;
    for (; rest >= 100; rest /= 100) TwoDigits(at -= 2, rest % 100);
    if (rest >= 10) TwoDigits(at - 2, rest);
    else at[-1] = static_cast<char>('0' + rest);
  }
  *out++ = '.';
  if (digits == 0) {
    *out++ = '0';
    return out;
  }
  const std::uint32_t high = fraction / 10000;
  const std::uint32_t low = fraction % 10000;
  TwoDigits(TwoDigits(TwoDigits(TwoDigits(out, high / 100), high % 100), low / 100), low % 100);
  return out + digits;
}

// The text of a value above zero that is a short decimal: the decimal with the fewest
// fraction digits (at most eight) that reads back as the value, in Grisu2's form when Grisu2
// finds it too; most of a receiver's numbers. Null when left to Grisu2.
char* ShortDecimal(double value, char* out) {
  if (FLT_EVAL_METHOD != 0 || !(value >= 1e-3 && value < 1e15)) return nullptr;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  // A power of two has a narrower interval below it than above: left to Grisu2.
  if ((bits & kFraction) == 0) return nullptr;
  if (value < 2e7) {
    // A value with more than eight fraction digits is far from a whole number once multiplied
    // by 10^8; up to 2^51 / 10^8 that product's rounding is below a quarter, so the test only
    // ever passes a value on to Grisu2, which is always right.
    const double scaled = value * 1e8;
    const auto eighths = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + 0.5));
    if (std::fabs(scaled - static_cast<double>(eighths)) > 0.25) return nullptr;
    // Below 2e7 two doubles are less than 10^-8 apart, so no other decimal of at most eight
    // fraction digits reads back as this value: when this one does not, none does, and its
    // fewest fraction digits are those left once its trailing zeros go.
    if (static_cast<double>(eighths) / 1e8 != value) return nullptr;
    const auto units = static_cast<std::uint32_t>(eighths / 100000000);
    const auto fraction = static_cast<std::uint32_t>(eighths % 100000000);
    std::uint32_t significant = fraction;
    int digits = 8;
    if (significant == 0) {
      digits = 0;
    } else {
      if (significant % 10000 == 0) significant /= 10000, digits -= 4;
      if (significant % 100 == 0) significant /= 100, digits -= 2;
      if (significant % 10 == 0) significant /= 10, digits -= 1;
    }
    const double whole = units * kPowersOfTen[digits] + significant;  // exact: below 2^53
    if (!GrisuFinds(value, bits, whole, digits)) return nullptr;
    return DecimalText(out, units, fraction, digits);
  }
  for (int digits = 0; digits <= 8; ++digits) {
    const double scale = kPowersOfTen[digits];
    const double scaled = value * scale;
    if (scaled >= 9e15) return nullptr;
    // The nearest integer: below 2^52 adding a half is exact.
    const double nearest = scaled < 4503599627370496.0
                               ? static_cast<double>(static_cast<std::int64_t>(scaled + 0.5))
                               : scaled;
    if (nearest < 1 || nearest / scale != value) continue;
    if (!GrisuFinds(value, bits, nearest, digits)) return nullptr;
    const auto whole = static_cast<std::uint64_t>(nearest);
    const std::uint32_t power = kWholePowersOfTen[digits];
    return DecimalText(out, whole / power,
                       static_cast<std::uint32_t>(whole % power) * kWholePowersOfTen[8 - digits],
                       digits);
  }
  return nullptr;
}

}  // namespace

// Grisu2, not the shortest text std::to_chars gives: the two differ for about one double in a
// thousand (274.84178000000003 against 274.84178), and the output must stay byte-identical.
// Grisu2 costs some 450 instructions a number; the short decimals are written without it.
char* TJsonWriter::NumberText(char* out, double value) {
  if (!std::isfinite(value)) {
    std::memcpy(out, "null", 4);
    return out + 4;
  }
  char* const start = out;
  double magnitude = value;
  if (std::signbit(value)) {
    *out++ = '-';
    magnitude = -value;
  }
  char* end = magnitude == 0 ? nullptr : ShortDecimal(magnitude, out);
  return end != nullptr ? end : LongNumber(value, start);
}

// The last few long numbers are kept with their texts: an event that follows another often
// repeats its values (the 3D position event the 2D one's decimal degrees).
char* TJsonWriter::LongNumber(double value, char* out) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (const TLongNumber& kept : LongNumbers_) {
    if (kept.Length != 0 && kept.Bits == bits) {
      std::memcpy(out, kept.Text, kept.Length);
      return out + kept.Length;
    }
  }
  char* const end = nlohmann::detail::to_chars(out, out + sizeof(TLongNumber::Text), value);
  TLongNumber& kept = LongNumbers_[NextLongNumber_];
  NextLongNumber_ = (NextLongNumber_ + 1) % LongNumbers_.size();
  kept.Bits = bits;
  kept.Length = static_cast<std::uint8_t>(end - out);
  std::memcpy(kept.Text, out, kept.Length);
  return end;
}

char* TJsonWriter::LongIntegerText(char* out, std::int64_t value) {
  return std::to_chars(out, out + kLongestInteger, value).ptr;
}

void TJsonWriter::FlushTo(std::ostream& out) {
  out.write(Buffer_.data(), static_cast<std::streamsize>(Cursor_ - Buffer_.data()));
  Cursor_ = Buffer_.data();
}

}  // namespace tavgps::tool
