#include "tavgps/JsonNumber.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include <nlohmann/detail/conversions/to_chars.hpp>

namespace tavgps::tool {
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

constexpr std::uint64_t kScales[] = {1,
                                    10,
                                    100,
                                    1000,
                                    10000,
                                    100000,
                                    1000000,
                                    10000000,
                                    100000000,
                                    1000000000,
                                    10000000000,
                                    100000000000,
                                    1000000000000,
                                    10000000000000,
                                    100000000000000,
                                    1000000000000000,
                                    10000000000000000,
                                    100000000000000000};

// The digits of value ending at end, two at a time.
void WholeDigits(char* end, std::uint32_t value) {
  for (; value >= 100; value /= 100) TwoDigits(end -= 2, value % 100);
  if (value >= 10) TwoDigits(end - 2, value);
  else end[-1] = static_cast<char>('0' + value);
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
    out += length;
    WholeDigits(out, rest);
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
}  // namespace

char* ShortDecimalText(char* out, double value) {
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

namespace {

namespace grisu = nlohmann::detail::dtoa_impl;

// diyfp::mul's product: the upper 64 bits of x * y, rounded half up.
std::uint64_t HighProduct(std::uint64_t x, std::uint64_t y) {
#if defined(__SIZEOF_INT128__)
  __extension__ using TUint128 = unsigned __int128;
  return static_cast<std::uint64_t>((TUint128{x} * y + (TUint128{1} << 63)) >> 64);
#else
  return grisu::diyfp::mul(grisu::diyfp(x, 0), grisu::diyfp(y, 0)).f;
#endif
}

// Grisu2's digits of a normal value above zero, as grisu2() generates them: the same
// boundaries (of a normal double, normalised by constant shifts instead of a bit at a time),
// the same cached power and products, and the same digits. Most of a long number's digits come
// after the point of the scaled upper boundary; when none of those before it can end the
// digits, they are written at once instead of one at a time. Returns the digits' count.
int Grisu2Digits(double value, char* digits, int& exponent) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr std::uint64_t kHidden = std::uint64_t{1} << 52;
  const std::uint64_t fraction = bits & (kHidden - 1);
  const auto biased = static_cast<int>(bits >> 52);
  const std::uint64_t v = fraction + kHidden;
  const int e = biased - 1075 - 11;  // the exponent of all three, normalised
  const bool lowerCloser = fraction == 0 && biased > 1;
  const grisu::diyfp w(v << 11, e);
  const grisu::diyfp plus((2 * v + 1) << 10, e);
  const grisu::diyfp minus(lowerCloser ? (4 * v - 1) << 9 : (2 * v - 1) << 10, e);

  const grisu::cached_power cached = grisu::get_cached_power_for_binary_exponent(e);
  const int scaledE = e + cached.e + 64;
  const grisu::diyfp scaledW(HighProduct(w.f, cached.f), scaledE);
  const grisu::diyfp scaledMinus(HighProduct(minus.f, cached.f) + 1, scaledE);
  const grisu::diyfp scaledPlus(HighProduct(plus.f, cached.f) - 1, scaledE);
  exponent = -cached.k;

  std::uint64_t delta = scaledPlus.f - scaledMinus.f;
  std::uint64_t dist = scaledPlus.f - scaledW.f;
  const int shift = -scaledE;
  const std::uint64_t one = std::uint64_t{1} << shift;
  auto whole = static_cast<std::uint32_t>(scaledPlus.f >> shift);
  std::uint64_t rest = scaledPlus.f & (one - 1);
  int length = 0;
  if (rest <= delta) {
    // The digits may end before the point: grisu2()'s own loop.
    grisu::grisu2_digit_gen(digits, length, exponent, scaledMinus, scaledW, scaledPlus);
    return length;
  }
  // Every remainder before the point is at least `rest`, above delta: all of those digits.
  std::uint32_t power;
  length = grisu::find_largest_pow10(whole, power);
  WholeDigits(digits + length, whole);
  // The digits after the point, until the remainder is within delta; dist is only read
  // after them, scaled as often (at most 17 digits in all).
  const int before = length;
  do {
    rest *= 10;
    digits[length++] = static_cast<char>('0' + (rest >> shift));
    rest &= one - 1;
    delta *= 10;
  } while (rest > delta);
  exponent -= length - before;
  dist *= kScales[length - before];
  grisu::grisu2_round(digits, length, dist, delta, rest, one);
  return length;
}

}  // namespace

char* Grisu2Text(char* out, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  // Zero and the subnormals, rare here, take nlohmann's own way.
  if ((bits & ~(std::uint64_t{1} << 63)) < (std::uint64_t{1} << 52)) {
    return nlohmann::detail::to_chars(out, out + kNumberRoom, value);
  }
  if (std::signbit(value)) {
    *out++ = '-';
    value = -value;
  }
  char digits[kNumberRoom];
  int exponent = 0;
  const int length = Grisu2Digits(value, digits, exponent);
  // format_buffer's fixed form with the point among the digits, in two block copies (its
  // memmove costs more than the digits).
  const int point = length + exponent;
  if (point > 0 && point < length && point <= 15) {
    std::memcpy(out, digits, 16);
    out[point] = '.';
    std::memcpy(out + point + 1, digits + point, 16);
    return out + length + 1;
  }
  std::memcpy(out, digits, static_cast<std::size_t>(length));
  return grisu::format_buffer(out, length, exponent, -4, 15);
}

}  // namespace tavgps::tool
