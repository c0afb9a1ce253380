/*
 * Builds the printable form in one pass, one byte at a time.
 */
#include "tavgps/ByteEscape.h"

namespace tavgps::tool {

std::string EscapeBytes(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(bytes.size());
  for (const char ch : bytes) {
    // Where char is signed, 0xE9 would be negative; as unsigned it gives "\xE9".
    const auto code = static_cast<unsigned char>(ch);
    if (ch == '\\') {
      text += "\\\\";
    } else if (code >= 0x20 && code < 0x7F) {
      text += ch;
    } else {
      text += "\\x";
      text += kHex[code >> 4];
      text += kHex[code & 0xF];
    }
  }
  return text;
}

}  // namespace tavgps::tool
