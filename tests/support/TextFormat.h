#pragma once
// printf-style text for the recorders' entries (at most 511 characters).
#include <string>

namespace tavgps::test {

std::string Format(const char* format, ...);

}  // namespace tavgps::test
