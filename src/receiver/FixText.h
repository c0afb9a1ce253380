#pragma once
// The coordinate texts of the fix queries.
#include <cstdint>
#include <string>

namespace tavgps {

// The coordinate as the signed number ddmm.ffff (dddmm.ffff for degreeWidth 3) in general
// format with the given separator, negated when negative is set: 48 7 2.28 gives "4807.038".
// A ddmm text that is no number (a negative minute) gives "0".
std::string CoordinateAsStr(std::int32_t degree, std::int32_t minute, double second,
                            int degreeWidth, bool negative, char separator);

}  // namespace tavgps
