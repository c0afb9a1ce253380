#pragma once
// A JSON Lines writer that appends to one reused buffer: no object tree, no allocation once the
// buffer has grown to a block's size. The text is byte for byte what nlohmann's compact dump
// gives for the same values (numbers by the same Grisu2 routine, non-finite numbers as null,
// control characters as \u00xx).
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <vector>

namespace tavgps::tool {

class TJsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The name of the next member of the open object: a name of the code's own, which needs no
  // escaping.
  void Key(std::string_view name);
  // Text already in UTF-8 (names, ISO times).
  void String(std::string_view utf8);
  // 8-bit text as the component holds it, read as Latin-1.
  void Latin1String(std::string_view latin1);
  void Number(double value);
  void Integer(std::int64_t value);
  void Boolean(bool value);
  void Null();
  // Ends the line of the value just written.
  void EndLine();

  std::string_view Text() const { return std::string_view(Buffer_.data(), Size_); }
  // Writes what has been buffered and empties the buffer (its capacity stays).
  void FlushTo(std::ostream& out);

 private:
  // Room for count more bytes; the caller then adds what it wrote to Size_.
  char* Room(std::size_t count) {
    if (Buffer_.size() - Size_ < count) Grow(count);
    return Buffer_.data() + Size_;
  }
  void Grow(std::size_t count);
  void Put(char ch) {
    *Room(1) = ch;
    ++Size_;
  }
  void Put(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    Size_ += text.size();
  }
  void Separate() {
    if (NeedComma_) Put(',');
    NeedComma_ = true;
  }
  void Escaped(char ch);
  void EscapedRun(std::string_view utf8);

  std::vector<char> Buffer_;
  std::size_t Size_ = 0;
  // Whether the value about to be written follows another one at its level.
  bool NeedComma_ = false;
};

}  // namespace tavgps::tool
