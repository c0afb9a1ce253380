#pragma once
// A JSON Lines writer that appends to one reused buffer: no object tree, no allocation once the
// buffer has grown to a block's size. The text is byte for byte what nlohmann's compact dump
// gives for the same values (numbers by the same Grisu2 routine, non-finite numbers as null,
// control characters as \u00xx).
#include <array>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

namespace tavgps::tool {

class TJsonWriter {
 public:
  TJsonWriter() = default;
  // The cursor points into the writer's own buffer.
  TJsonWriter(const TJsonWriter&) = delete;
  TJsonWriter& operator=(const TJsonWriter&) = delete;

  // Inline, as the rest of the punctuation: an event line is mostly punctuation and names.
  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // The name of the next member of the open object: a name of the code's own, which needs no
  // escaping. Inline, so that a literal name is copied as a constant.
  void Key(std::string_view name) {
    char* out = Room(name.size() + 4);
    std::size_t at = 0;
    if (NeedComma_) out[at++] = ',';
    out[at++] = '"';
    std::memcpy(out + at, name.data(), name.size());
    at += name.size();
    out[at++] = '"';
    out[at++] = ':';
    Cursor_ += at;
    NeedComma_ = false;
  }
  // Text already in UTF-8 (names, ISO times). Most texts (talkers, times) need no escape:
  // a short one is looked at inline and written as plain text.
  void String(std::string_view utf8) {
    if (utf8.size() <= 8) {
      bool escape = false;
      for (const char ch : utf8) {
        escape |= static_cast<unsigned char>(ch) < 0x20 || ch == '"' || ch == '\\';
      }
      if (!escape) return PlainString(utf8);
    }
    EscapedString(utf8);
  }
  // A text of the code's own (an event's or an enumerator's name), which needs no escaping.
  void PlainString(std::string_view text) {
    char* out = Room(text.size() + 3);
    std::size_t at = 0;
    if (NeedComma_) out[at++] = ',';
    out[at++] = '"';
    std::memcpy(out + at, text.data(), text.size());
    at += text.size();
    out[at++] = '"';
    Cursor_ += at;
    NeedComma_ = true;
  }
  // 8-bit text as the component holds it, read as Latin-1.
  void Latin1String(std::string_view latin1);
  void Number(double value);
  // Inline for the small counts and angles most integers are.
  void Integer(std::int64_t value) {
    if (value < 0 || value >= 1000) return LongInteger(value);
    char* out = Room(4);
    std::size_t at = 0;
    if (NeedComma_) out[at++] = ',';
    const auto v = static_cast<unsigned>(value);
    if (v >= 100) out[at++] = static_cast<char>('0' + v / 100);
    if (v >= 10) out[at++] = static_cast<char>('0' + v / 10 % 10);
    out[at++] = static_cast<char>('0' + v % 10);
    Cursor_ += at;
    NeedComma_ = true;
  }
  void Boolean(bool value) {
    Separate();
    Put(value ? std::string_view("true") : std::string_view("false"));
  }
  void Null() {
    Separate();
    Put("null");
  }
  // Ends the line of the value just written.
  void EndLine() {
    Put('\n');
    NeedComma_ = false;
  }

  std::string_view Text() const {
    return std::string_view(Buffer_.data(), static_cast<std::size_t>(Cursor_ - Buffer_.data()));
  }
  // Writes what has been buffered and empties the buffer (its capacity stays).
  void FlushTo(std::ostream& out);

 private:
  // Room for count more bytes at Cursor_; the caller then moves Cursor_ past what it wrote.
  char* Room(std::size_t count) {
    if (static_cast<std::size_t>(Limit_ - Cursor_) < count) Grow(count);
    return Cursor_;
  }
  void Grow(std::size_t count);
  void Put(char ch) {
    *Room(1) = ch;
    ++Cursor_;
  }
  void Put(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    Cursor_ += text.size();
  }
  void Separate() {
    if (NeedComma_) Put(',');
    NeedComma_ = true;
  }
  void Open(char bracket) {
    char* out = Room(2);
    std::size_t at = 0;
    if (NeedComma_) out[at++] = ',';
    out[at++] = bracket;
    Cursor_ += at;
    NeedComma_ = false;
  }
  void Close(char bracket) {
    Put(bracket);
    NeedComma_ = true;
  }
  void LongInteger(std::int64_t value);
  char* LongNumber(double value, char* out);
  void EscapedString(std::string_view utf8);
  void Escaped(char ch);
  void EscapedRun(std::string_view utf8);

  struct TLongNumber {
    std::uint64_t Bits = 0;
    std::uint8_t Length = 0;  // 0: none kept
    char Text[31];            // Grisu2's longest text is 24 bytes
  };
  std::array<TLongNumber, 4> LongNumbers_{};
  std::size_t NextLongNumber_ = 0;
  std::vector<char> Buffer_;
  // The end of the text and of the buffer, as pointers: the writer's every step moves one.
  char* Cursor_ = nullptr;
  char* Limit_ = nullptr;
  // Whether the value about to be written follows another one at its level.
  bool NeedComma_ = false;
};

}  // namespace tavgps::tool
