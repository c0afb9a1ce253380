#pragma once
// A JSON Lines writer that appends to one reused buffer: no object tree, no allocation once the
// buffer has grown to a block's size. The text is byte for byte what nlohmann's compact dump
// gives for the same values (numbers by the same Grisu2 routine, non-finite numbers as null,
// control characters as \u00xx).
#include <array>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

#include "tavgps/JsonNumber.h"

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
  // Text already in UTF-8 (names, ISO times).
  void String(std::string_view utf8) {
    Separate();
    Cursor_ = StringText(Room(StringRoom(utf8.size())), utf8);
  }
  // A text of the code's own (an event's or an enumerator's name), which needs no escaping.
  void PlainString(std::string_view text) {
    Separate();
    Cursor_ = PlainText(Room(text.size() + 2), text);
  }
  // 8-bit text as the component holds it, read as Latin-1.
  void Latin1String(std::string_view latin1) {
    Separate();
    Cursor_ = Latin1Text(Room(StringRoom(latin1.size())), latin1);
  }
  void Number(double value) {
    Separate();
    Cursor_ = NumberText(Room(kLongestNumber), value);
  }
  void Integer(std::int64_t value) {
    Separate();
    Cursor_ = IntegerText(Room(kLongestInteger), value);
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
  std::size_t Size() const { return static_cast<std::size_t>(Cursor_ - Buffer_.data()); }
  // Writes what has been buffered and empties the buffer (its capacity stays).
  void FlushTo(std::ostream& out);

 private:
  friend class TJsonPiece;
  // Room for a number's text and for the longest integer's.
  static constexpr std::size_t kLongestNumber = kNumberRoom;
  static constexpr std::size_t kLongestInteger = 20;
  // A text of that many bytes takes at most this much room quoted: 6 bytes for a byte (\u00xx).
  static constexpr std::size_t StringRoom(std::size_t size) { return 6 * size + 2; }

  // 0 to 999 as text: its digits (the first Length of them), then how many.
  struct TSmallInteger {
    char Digits[3];
    std::uint8_t Length;
  };
  static const std::array<TSmallInteger, 1000> SmallIntegers;
  static constexpr std::array<TSmallInteger, 1000> SmallIntegerTable();

  // The writers of one value's text at out, which has room for it (kLongestNumber,
  // kLongestInteger, StringRoom); each returns the text's end.
  char* NumberText(char* out, double value);
  static char* IntegerText(char* out, std::int64_t value) {
    if (static_cast<std::uint64_t>(value) >= SmallIntegers.size()) {
      return LongIntegerText(out, value);
    }
    const TSmallInteger& small = SmallIntegers[static_cast<std::size_t>(value)];
    std::memcpy(out, &small, sizeof small);
    return out + small.Length;
  }
  static char* LongIntegerText(char* out, std::int64_t value);
  static char* PlainText(char* out, std::string_view text) {
    *out++ = '"';
    if (!text.empty()) std::memcpy(out, text.data(), text.size());  // an empty one's may be null
    out += text.size();
    *out++ = '"';
    return out;
  }
  // Most texts (talkers, times) are short and need no escape: one of those is looked at inline.
  static char* StringText(char* out, std::string_view utf8) {
    if (utf8.size() == 2 && !NeedsEscape(utf8[0]) && !NeedsEscape(utf8[1])) {
      const char text[] = {'"', utf8[0], utf8[1], '"'};
      std::memcpy(out, text, sizeof text);
      return out + sizeof text;
    }
    if (utf8.size() <= 8) {
      bool escape = false;
      for (const char ch : utf8) escape |= NeedsEscape(ch);
      if (!escape) return PlainText(out, utf8);
    }
    return EscapedText(out, utf8);
  }
  static char* EscapedText(char* out, std::string_view utf8);
  static char* Latin1Text(char* out, std::string_view latin1);
  // By a table: a talker's two letters are looked at for every satellite.
  static bool NeedsEscape(char ch) { return Escapes[static_cast<unsigned char>(ch)]; }
  static const std::array<bool, 256> Escapes;
  static constexpr std::array<bool, 256> EscapeTable();

  // Room for count more bytes at Cursor_; the caller then moves Cursor_ past what it wrote.
  char* Room(std::size_t count) {
    if (static_cast<std::size_t>(Limit_ - Cursor_) < count) Grow(count);
    return Cursor_;
  }
  void Grow(std::size_t count);
  // Grow for a piece whose text ends at end: returns where it ends in the grown buffer.
  char* GrowAt(char* end, std::size_t count) {
    Cursor_ = end;
    Grow(count);
    return Cursor_;
  }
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
  char* LongNumber(double value, char* out);

  struct TLongNumber {
    std::uint64_t Bits = 0;
    std::uint8_t Length = 0;  // 0: none kept
    char Text[kLongestNumber - 1];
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

// One value, or a whole line, written in one piece: the caller writes the punctuation and the
// names as literal JSON text, which is copied as a constant, and the piece the values. Its end
// is a local pointer (the writer's is a member, which every byte stored might alias), and the
// parts of bounded length (literals, numbers, booleans) test for no room: the piece keeps
// FixedRoom bytes free at its start, after each text and after each Room call, and the parts
// of bounded length written between two of those must fit in it (checked in debug builds).
// Inline, as are the functions that write into one: an event line is mostly constant text.
// The writer is not used while a piece is open.
class TJsonPiece {
 public:
  static constexpr std::size_t FixedRoom = 512;

  // Starts where the writer's next value goes, after a comma when one is due.
  explicit TJsonPiece(TJsonWriter& json) : Json_(json), Out_(json.Cursor_), Limit_(json.Limit_) {
    Room();
    if (json.NeedComma_) Text(",");
  }
  TJsonPiece(const TJsonPiece&) = delete;
  TJsonPiece& operator=(const TJsonPiece&) = delete;

  // FixedRoom bytes free again, for a list's next entry.
  void Room() { Need(FixedRoom); }

  // JSON text of the code's own: punctuation, "name": and whole constant members.
  template <std::size_t N>
  void Text(const char (&json)[N]) {
    static_assert(N - 1 <= FixedRoom);
    Fixed(N - 1);
    std::memcpy(Out_, json, N - 1);
    Out_ += N - 1;
  }
  void Integer(std::int64_t value) {
    Fixed(TJsonWriter::kLongestInteger);
    Out_ = TJsonWriter::IntegerText(Out_, value);
  }
  void Number(double value) {
    Fixed(TJsonWriter::kLongestNumber);
    Out_ = Json_.NumberText(Out_, value);
  }
  // What Number(value) writes for a whole number (62.0), without its steps.
  void WholeNumber(std::int32_t value) {
    Integer(value);
    Text(".0");
  }
  void Boolean(bool value) {
    if (value) Text("true");
    else Text("false");
  }
  void String(std::string_view utf8) {
    Need(TJsonWriter::StringRoom(utf8.size()) + FixedRoom);
    Out_ = TJsonWriter::StringText(Out_, utf8);
  }
  void PlainString(std::string_view text) {
    Need(text.size() + 2 + FixedRoom);
    Out_ = TJsonWriter::PlainText(Out_, text);
  }
  void Latin1String(std::string_view latin1) {
    Need(TJsonWriter::StringRoom(latin1.size()) + FixedRoom);
    Out_ = TJsonWriter::Latin1Text(Out_, latin1);
  }

  // Ends the piece as a value at its level of the line.
  void EndValue() {
    Json_.Cursor_ = Out_;
    Json_.NeedComma_ = true;
  }
  // Ends the piece and its line.
  void EndLine() {
    Text("\n");
    Json_.Cursor_ = Out_;
    Json_.NeedComma_ = false;
  }

 private:
  void Need(std::size_t count) {
    if (static_cast<std::size_t>(Limit_ - Out_) < count) {
      Out_ = Json_.GrowAt(Out_, count);
      Limit_ = Json_.Limit_;
    }
    Budget_ = FixedRoom;
  }
  // A part of at most count bytes. The budget counts the longest each part may be, whatever
  // its value; in release builds it is never read and goes.
  void Fixed(std::size_t count) {
    assert(Budget_ >= count && "the parts of bounded length need more than FixedRoom");
    Budget_ -= count;
  }

  TJsonWriter& Json_;
  char* Out_;
  char* Limit_;
  std::size_t Budget_ = 0;
};

}  // namespace tavgps::tool
