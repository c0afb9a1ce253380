#pragma once
// Text functions under the field readers, the coordinate texts and the outbound sentences.
// Positions count from 1.
#include <cstdint>
#include <string>
#include <string_view>

namespace tavgps {

// The count characters from position start, or empty text unless start >= 1, count >= 1 and
// the whole range lies inside the text: never a shortened piece.
std::string SafeCopy(std::string_view text, std::int32_t start, std::int32_t count);

// The number of "," characters in the text.
std::int32_t CommaCount(std::string_view text);

// The text brought to width: fill characters in front of a shorter text, a longer one cut to
// its first width characters; empty when width < 1.
std::string LeftPad(std::string_view text, std::int32_t width, char fill = '0');

}  // namespace tavgps
