#pragma once
// A JSON Lines writer that appends to one reused buffer: no object tree, no allocation once the
// buffer has grown to a line's size. The text is byte for byte what nlohmann's compact dump
// gives for the same values (numbers by the same Grisu2 routine, non-finite numbers as null,
// control characters as \u00xx).
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace tavgps::tool {

class TJsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The name of the next member of the open object.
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

  const std::string& Text() const { return Buffer_; }
  // Writes what has been buffered and empties the buffer (its capacity stays).
  void FlushTo(std::ostream& out);

 private:
  void Separate();
  void Escaped(char ch);

  std::string Buffer_;
  // Whether the value about to be written follows another one at its level.
  bool NeedComma_ = false;
};

}  // namespace tavgps::tool
