#pragma once
// Bytes from a line as printable text: ASCII 0x20-0x7E as they are, a backslash doubled, any
// other byte as \xHH, so that a terminal shows what came and is not driven by it.
#include <string>
#include <string_view>

namespace tavgps::tool {

std::string EscapeBytes(std::string_view bytes);

}  // namespace tavgps::tool
