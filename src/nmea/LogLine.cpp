/*
 * Turns a sentence into printable ASCII for the log and back. One test, IsStoredRaw, decides in
 * both directions which bytes stand for themselves, so writer and reader cannot disagree. The
 * reader is strict: it accepts one spelling per byte and gives up on the first deviation.
 */
#include "nmea/LogLine.h"

namespace tavgps {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

bool IsStoredRaw(unsigned char c) { return c >= 0x20 && c <= 0x7E && c != '\\'; }

std::optional<int> HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return std::nullopt;  // lower case is never written, so it is no escape either
}

}  // namespace

std::string EscapeLogText(std::string_view sentence) {
  std::string text;
  text.reserve(sentence.size());
  for (const char ch : sentence) {
    const auto c = static_cast<unsigned char>(ch);
    if (IsStoredRaw(c)) {
      text += ch;
    } else if (c == '\\') {
      text += "\\\\";
    } else {
      text += "\\x";
      // The unsigned byte keeps both indexes within 0-15: 0xE9 gives 14 and 9, so "\xE9"; a
      // negative char would index before the table.
      text += kHexDigits[c >> 4];
      text += kHexDigits[c & 0x0F];
    }
  }
  return text;
}

std::optional<std::string> UnescapeLogText(std::string_view text) {
  std::string bytes;
  bytes.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (IsStoredRaw(c)) {
      bytes += text[i];
      continue;
    }
    // A raw control or non-ASCII byte, or a lone "\" at the end, fails the whole text.
    if (c != '\\' || i + 1 >= text.size()) return std::nullopt;
    if (text[i + 1] == '\\') {
      bytes += '\\';
      i += 1;
      continue;
    }
    if (text[i + 1] != 'x' || i + 3 >= text.size()) return std::nullopt;
    const auto high = HexValue(text[i + 2]);
    const auto low = HexValue(text[i + 3]);
    if (!high || !low) return std::nullopt;
    const int value = *high * 16 + *low;
    // Printable ASCII, "\\" included, is never written as \xHH.
    if (value >= 0x20 && value <= 0x7E) return std::nullopt;
    bytes += static_cast<char>(value);
    // With the loop's own ++i this passes the four characters of "\x0D", which gave 0 * 16 + 13 =
    // 13.
    i += 3;
  }
  return bytes;
}

std::string LogLine(std::string_view date, std::string_view time, std::string_view sentence) {
  std::string line(date);
  line += ' ';
  line += time;
  line += ' ';
  line += EscapeLogText(sentence);
  line += "\r\n";
  return line;
}

}  // namespace tavgps
