/*
 * Turns values into JSON text inside one growing character buffer. The text functions write at a
 * pointer whose room the caller has already reserved, and return the end of what they wrote; they
 * do no bounds checks of their own. Doubles go first to the short decimal path, then to a small
 * cache of recent long texts, and last to Grisu2. Text gathers in the buffer until it is flushed
 * to a stream, which leaves the storage in place for the next block.
 */
#include "tavgps/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "tavgps/JsonNumber.h"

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
    // Tested on v and not on the digit, so an inner zero stays: 407 gives 4, 0, 7 and Length 3.
    if (v >= 10) entry.Digits[at++] = static_cast<char>('0' + v / 10 % 10);
    entry.Digits[at++] = static_cast<char>('0' + v % 10);
    entry.Length = static_cast<std::uint8_t>(at);
  }
  return table;
}

constexpr std::array<bool, 256> TJsonWriter::EscapeTable() {
  std::array<bool, 256> table{};
  for (std::size_t ch = 0; ch < table.size(); ++ch) {
    table[ch] = ch < 0x20 || ch == '"' || ch == '\\';
  }
  return table;
}

const std::array<bool, 256> TJsonWriter::Escapes = EscapeTable();

const std::array<TJsonWriter::TSmallInteger, 1000> TJsonWriter::SmallIntegers =
    SmallIntegerTable();

void TJsonWriter::Grow(std::size_t count) {
  // Taken before the resize, which may move the storage and leave Cursor_ dangling.
  const auto size = static_cast<std::size_t>(Cursor_ - Buffer_.data());
  // The second term guarantees count bytes even when doubling is too little: an empty buffer asked
  // for 10 bytes gets 4106.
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
    // Latin-1 codes equal Unicode code points, so the upper half takes two UTF-8 bytes: 0xE9
    // becomes 0xC3 0xA9.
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

// Grisu2 costs some 450 instructions a number; the short decimals are written without it.
char* TJsonWriter::NumberText(char* out, double value) {
  if (!std::isfinite(value)) {
    std::memcpy(out, "null", 4);
    return out + 4;
  }
  // LongNumber writes its own sign, so it must restart here, over a minus already written.
  char* const start = out;
  double magnitude = value;
  if (std::signbit(value)) {
    *out++ = '-';
    magnitude = -value;
  }
  char* end = magnitude == 0 ? nullptr : ShortDecimalText(out, magnitude);
  return end != nullptr ? end : LongNumber(value, start);
}

// The last few long numbers are kept with their texts: an event that follows another often
// repeats its values (the 3D position event the 2D one's decimal degrees).
char* TJsonWriter::LongNumber(double value, char* out) {
  // Compared as bits, so 0.0 and -0.0, which are equal as doubles, keep separate texts.
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (const TLongNumber& kept : LongNumbers_) {
    if (kept.Length != 0 && kept.Bits == bits) {
      std::memcpy(out, kept.Text, kept.Length);
      return out + kept.Length;
    }
  }
  char* const end = Grisu2Text(out, value);
  TLongNumber& kept = LongNumbers_[NextLongNumber_];
  // Slots are reused in turn, so the oldest entry is replaced first.
  NextLongNumber_ = (NextLongNumber_ + 1) % LongNumbers_.size();
  kept.Bits = bits;
  kept.Length = static_cast<std::uint8_t>(end - out);
  std::memcpy(kept.Text, out, kept.Length);
  return end;
}

// Takes negatives and values from 1000 up; the longest, -9223372036854775808, fills
// kLongestInteger exactly.
char* TJsonWriter::LongIntegerText(char* out, std::int64_t value) {
  return std::to_chars(out, out + kLongestInteger, value).ptr;
}

void TJsonWriter::FlushTo(std::ostream& out) {
  out.write(Buffer_.data(), static_cast<std::streamsize>(Cursor_ - Buffer_.data()));
  Cursor_ = Buffer_.data();
}

}  // namespace tavgps::tool
