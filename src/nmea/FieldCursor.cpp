#include "nmea/FieldReaders.h"

namespace tavgps {

std::string_view SkipField(std::string_view cursor) {
  const auto comma = cursor.find(',');
  return comma == std::string_view::npos ? cursor : cursor.substr(comma + 1);
}

std::string_view PeekField(std::string_view cursor) {
  const auto comma = cursor.find(',');
  return comma == std::string_view::npos ? std::string_view() : cursor.substr(0, comma);
}

std::string_view PeekLastField(std::string_view cursor) {
  auto end = cursor.find(',');
  if (end == std::string_view::npos) end = cursor.find('*');
  return end == std::string_view::npos ? std::string_view() : cursor.substr(0, end);
}

}  // namespace tavgps
