/*
 * Formats printf-style arguments through a fixed stack buffer; vsnprintf cuts longer text and
 * still terminates it.
 */
#include "support/TextFormat.h"

#include <cstdarg>
#include <cstdio>

namespace tavgps::test {

std::string Format(const char* format, ...) {
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

}  // namespace tavgps::test
