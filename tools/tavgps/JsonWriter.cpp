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

bool NeedsEscape(char ch) {
  return static_cast<unsigned char>(ch) < 0x20 || ch == '"' || ch == '\\';
}

}  // namespace

void TJsonWriter::Grow(std::size_t count) {
  const auto size = static_cast<std::size_t>(Cursor_ - Buffer_.data());
  Buffer_.resize(std::max(Buffer_.size() * 2, size + count + 4096));
  Cursor_ = Buffer_.data() + size;
  Limit_ = Buffer_.data() + Buffer_.size();
}

void TJsonWriter::Escaped(char ch) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (ch) {
    case '"': return Put("\\\"");
    case '\\': return Put("\\\\");
    case '\b': return Put("\\b");
    case '\f': return Put("\\f");
    case '\n': return Put("\\n");
    case '\r': return Put("\\r");
    case '\t': return Put("\\t");
    default: break;
  }
  const auto code = static_cast<unsigned char>(ch);
  const char text[] = {'\\', 'u', '0', '0', kHex[code >> 4], kHex[code & 0xF]};
  Put(std::string_view(text, sizeof text));
}

// Text between escapes is appended as one run: names and most values have none.
void TJsonWriter::EscapedRun(std::string_view utf8) {
  const char* from = utf8.data();
  const char* end = from + utf8.size();
  for (;;) {
    const char* escape = std::find_if(from, end, NeedsEscape);
    Put(std::string_view(from, static_cast<std::size_t>(escape - from)));
    if (escape == end) return;
    Escaped(*escape);
    from = escape + 1;
  }
}

void TJsonWriter::EscapedString(std::string_view utf8) {
  if (std::none_of(utf8.begin(), utf8.end(), NeedsEscape)) return PlainString(utf8);
  Separate();
  Put('"');
  EscapedRun(utf8);
  Put('"');
}

void TJsonWriter::Latin1String(std::string_view latin1) {
  Separate();
  Put('"');
  for (const char ch : latin1) {
    const auto code = static_cast<unsigned char>(ch);
    if (code >= 0x80) {
      Put(static_cast<char>(0xC0 | (code >> 6)));
      Put(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (NeedsEscape(ch)) {
      Escaped(ch);
    } else {
      Put(ch);
    }
  }
  Put('"');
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

// The text of a value above zero that is a short decimal: the decimal with the fewest
// fraction digits (at most eight) that reads back as the value, in Grisu2's form (519.0,
// 47.6892, 0.011), most of a receiver's numbers. Grisu2 finds the same decimal whenever it
// lies well inside the values that read back as the value (Grisu2 narrows that interval by a
// thousandth to cover its own rounding): this is checked with the exact product of the value
// and the power of ten, and anything else is left to Grisu2. Null when left.
char* ShortDecimal(double value, char* out) {
  if (FLT_EVAL_METHOD != 0 || !(value >= 1e-3 && value < 1e15)) return nullptr;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
  // A power of two has a narrower interval below it than above: left to Grisu2.
  if ((bits & kFraction) == 0) return nullptr;
  // A value with more than eight fraction digits is far from a whole number once multiplied
  // by 10^8; up to 2^51 / 10^8 that product's rounding is below a quarter, so the test only
  // ever passes a value on to Grisu2, which is always right.
  if (value < 2e7) {
    const double scaled = value * 1e8;
    if (std::fabs(scaled - static_cast<double>(static_cast<std::int64_t>(scaled + 0.5))) > 0.25) {
      return nullptr;
    }
  }
  const std::uint64_t ulpBits = ((bits >> 52) - 52) << 52;
  double ulp;
  std::memcpy(&ulp, &ulpBits, sizeof ulp);
  constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
  for (int digits = 0; digits <= 8; ++digits) {
    const double scale = kPowers[digits];
    const double scaled = value * scale;
    if (scaled >= 9e15) return nullptr;
    // The nearest integer: below 2^52 adding a half is exact.
    const double nearest = scaled < 4503599627370496.0
                               ? static_cast<double>(static_cast<std::int64_t>(scaled + 0.5))
                               : scaled;
    if (nearest < 1 || nearest / scale != value) continue;
    // How far the decimal is from the value, in units of its last digit.
    double product;
    double error;
    ExactProduct(value, scale, product, error);
    const double off = std::fabs((nearest - product) - error);
    if (off > 0.49 || off > 0.49 * ulp * scale) return nullptr;
    char text[20];
    const auto length = static_cast<int>(
        std::to_chars(text, text + sizeof text, static_cast<std::uint64_t>(nearest)).ptr - text);
    const int point = length - digits;  // digits before the point; 0 or less: 0.0...
    if (digits == 0) {
      std::memcpy(out, text, static_cast<std::size_t>(length));
      out += length;
      *out++ = '.';
      *out++ = '0';
    } else if (point > 0) {
      std::memcpy(out, text, static_cast<std::size_t>(point));
      out += point;
      *out++ = '.';
      std::memcpy(out, text + point, static_cast<std::size_t>(digits));
      out += digits;
    } else {
      *out++ = '0';
      *out++ = '.';
      std::memset(out, '0', static_cast<std::size_t>(-point));
      out += -point;
      std::memcpy(out, text, static_cast<std::size_t>(length));
      out += length;
    }
    return out;
  }
  return nullptr;
}

}  // namespace

// Grisu2, not the shortest text std::to_chars gives: the two differ for about one double in a
// thousand (274.84178000000003 against 274.84178), and the output must stay byte-identical.
// Grisu2 costs some 450 instructions a number; the short decimals are written without it.
void TJsonWriter::Number(double value) {
  Separate();
  if (!std::isfinite(value)) return Put("null");
  constexpr std::size_t kLongest = 64;
  char* const start = Room(kLongest);
  char* out = start;
  double magnitude = value;
  if (std::signbit(value)) {
    *out++ = '-';
    magnitude = -value;
  }
  char* end = magnitude == 0 ? nullptr : ShortDecimal(magnitude, out);
  if (end == nullptr) end = LongNumber(value, start);
  Cursor_ = end;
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

void TJsonWriter::LongInteger(std::int64_t value) {
  Separate();
  constexpr std::size_t kLongest = 24;
  char* out = Room(kLongest);
  Cursor_ = std::to_chars(out, out + kLongest, value).ptr;
}

void TJsonWriter::FlushTo(std::ostream& out) {
  out.write(Buffer_.data(), static_cast<std::streamsize>(Cursor_ - Buffer_.data()));
  Cursor_ = Buffer_.data();
}

}  // namespace tavgps::tool
