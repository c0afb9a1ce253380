#include "tavgps/JsonWriter.h"

#include <charconv>
#include <cmath>

#include <nlohmann/detail/conversions/to_chars.hpp>

namespace tavgps::tool {

void TJsonWriter::Separate() {
  if (NeedComma_) Buffer_ += ',';
  NeedComma_ = true;
}

void TJsonWriter::BeginObject() {
  Separate();
  Buffer_ += '{';
  NeedComma_ = false;
}

void TJsonWriter::EndObject() {
  Buffer_ += '}';
  NeedComma_ = true;
}

void TJsonWriter::BeginArray() {
  Separate();
  Buffer_ += '[';
  NeedComma_ = false;
}

void TJsonWriter::EndArray() {
  Buffer_ += ']';
  NeedComma_ = true;
}

void TJsonWriter::Key(std::string_view name) {
  String(name);
  Buffer_ += ':';
  NeedComma_ = false;
}

void TJsonWriter::Escaped(char ch) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (ch) {
    case '"': Buffer_ += "\\\""; return;
    case '\\': Buffer_ += "\\\\"; return;
    case '\b': Buffer_ += "\\b"; return;
    case '\f': Buffer_ += "\\f"; return;
    case '\n': Buffer_ += "\\n"; return;
    case '\r': Buffer_ += "\\r"; return;
    case '\t': Buffer_ += "\\t"; return;
    default: break;
  }
  const auto code = static_cast<unsigned char>(ch);
  if (code < 0x20) {
    Buffer_ += "\\u00";
    Buffer_ += kHex[code >> 4];
    Buffer_ += kHex[code & 0xF];
  } else {
    Buffer_ += ch;
  }
}

void TJsonWriter::String(std::string_view utf8) {
  Separate();
  Buffer_ += '"';
  for (const char ch : utf8) Escaped(ch);
  Buffer_ += '"';
}

void TJsonWriter::Latin1String(std::string_view latin1) {
  Separate();
  Buffer_ += '"';
  for (const char ch : latin1) {
    const auto code = static_cast<unsigned char>(ch);
    if (code < 0x80) {
      Escaped(ch);
    } else {
      Buffer_ += static_cast<char>(0xC0 | (code >> 6));
      Buffer_ += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  Buffer_ += '"';
}

// Grisu2, not the shortest text std::to_chars gives: the two differ for about one double in a
// thousand (274.84178000000003 against 274.84178), and the output must stay byte-identical.
void TJsonWriter::Number(double value) {
  Separate();
  if (!std::isfinite(value)) {
    Buffer_ += "null";
    return;
  }
  char text[64];
  const char* end = nlohmann::detail::to_chars(text, text + sizeof text, value);
  Buffer_.append(text, static_cast<std::size_t>(end - text));
}

void TJsonWriter::Integer(std::int64_t value) {
  Separate();
  char text[24];
  const auto result = std::to_chars(text, text + sizeof text, value);
  Buffer_.append(text, static_cast<std::size_t>(result.ptr - text));
}

void TJsonWriter::Boolean(bool value) {
  Separate();
  Buffer_ += value ? "true" : "false";
}

void TJsonWriter::Null() {
  Separate();
  Buffer_ += "null";
}

void TJsonWriter::EndLine() {
  Buffer_ += '\n';
  NeedComma_ = false;
}

void TJsonWriter::FlushTo(std::ostream& out) {
  out.write(Buffer_.data(), static_cast<std::streamsize>(Buffer_.size()));
  Buffer_.clear();
}

}  // namespace tavgps::tool
