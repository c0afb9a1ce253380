#include "nmea/FieldReaders.h"

namespace tavgps {
namespace {

// Fields are a few characters long: a plain loop beats a library call per field.
std::size_t Find(std::string_view text, char c) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == c) return i;
  }
  return std::string_view::npos;
}

}  // namespace

std::string_view SkipField(std::string_view cursor) {
  const auto comma = Find(cursor, ',');
  return comma == std::string_view::npos ? cursor : cursor.substr(comma + 1);
}

std::string_view PeekField(std::string_view cursor) {
  const auto comma = Find(cursor, ',');
  return comma == std::string_view::npos ? std::string_view() : cursor.substr(0, comma);
}

std::string_view PeekLastField(std::string_view cursor) {
  auto end = Find(cursor, ',');
  if (end == std::string_view::npos) end = Find(cursor, '*');
  return end == std::string_view::npos ? std::string_view() : cursor.substr(0, end);
}

}  // namespace tavgps
