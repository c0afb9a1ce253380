/*
 * Appends JSON text straight to a byte buffer, with one flag, NeedComma_, in place of a stack of
 * open levels. Each value or key first calls Separate, which writes the comma if one is due and
 * marks the next one as due; opening a container, writing a key and ending a line clear the mark.
 * Nesting is not checked, so the caller must pair Begin with End and put a Key before each
 * member's value.
 */
#include "tavgps/JsonWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/detail/conversions/to_chars.hpp>

namespace tavgps::tool {
namespace {

bool NeedsEscape(char ch) {
  // Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
  // control characters, breaking UTF-8 text.
  return static_cast<unsigned char>(ch) < 0x20 || ch == '"' || ch == '\\';
}

}  // namespace

void TJsonWriter::Grow(std::size_t count) {
  // Doubling keeps the number of copies low, and the second term covers a request larger than
  // that: an empty buffer asked for 1 byte becomes 4097. Pointers from an earlier Room are invalid
  // afterwards.
  Buffer_.resize(std::max(Buffer_.size() * 2, Size_ + count + 4096));
}

void TJsonWriter::BeginObject() {
  Separate();
  Put('{');
  NeedComma_ = false;
}

void TJsonWriter::EndObject() {
  Put('}');
  // The closed object is itself a value of the level around it, so a comma is due even if it was
  // empty.
  NeedComma_ = true;
}

void TJsonWriter::BeginArray() {
  Separate();
  Put('[');
  NeedComma_ = false;
}

void TJsonWriter::EndArray() {
  Put(']');
  NeedComma_ = true;
}

void TJsonWriter::Key(std::string_view name) {
  Separate();
  // The 3 extra bytes are the two quotes and the colon.
  char* out = Room(name.size() + 3);
  *out++ = '"';
  std::memcpy(out, name.data(), name.size());
  out[name.size()] = '"';
  out[name.size() + 1] = ':';
  Size_ += name.size() + 3;
  // The value after the colon must not get a comma; its own Separate makes one due again for the
  // next key.
  NeedComma_ = false;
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

void TJsonWriter::String(std::string_view utf8) {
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
      // A Latin-1 code is its Unicode code point, so two UTF-8 bytes hold it: 0xE9 becomes 0xC3
      // 0xA9.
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

// Grisu2, not the shortest text std::to_chars gives: the two differ for about one double in a
// thousand (274.84178000000003 against 274.84178), and the output must stay byte-identical.
void TJsonWriter::Number(double value) {
  Separate();
  // JSON has no text for infinity or NaN.
  if (!std::isfinite(value)) return Put("null");
  constexpr std::size_t kLongest = 64;
  char* out = Room(kLongest);
  Size_ += static_cast<std::size_t>(nlohmann::detail::to_chars(out, out + kLongest, value) - out);
}

void TJsonWriter::Integer(std::int64_t value) {
  Separate();
  // The longest value, -9223372036854775808, takes 20 characters, so the conversion cannot run out
  // of room.
  constexpr std::size_t kLongest = 24;
  char* out = Room(kLongest);
  Size_ += static_cast<std::size_t>(std::to_chars(out, out + kLongest, value).ptr - out);
}

void TJsonWriter::Boolean(bool value) {
  Separate();
  Put(value ? "true" : "false");
}

void TJsonWriter::Null() {
  Separate();
  Put("null");
}

void TJsonWriter::EndLine() {
  Put('\n');
  NeedComma_ = false;
}

void TJsonWriter::FlushTo(std::ostream& out) {
  out.write(Buffer_.data(), static_cast<std::streamsize>(Size_));
  Size_ = 0;
}

}  // namespace tavgps::tool
