#pragma once
// The NMEA 0183 checksum, for received and outbound sentences.
#include <cstdint>
#include <string_view>

namespace tavgps {

// Exclusive-or of the 8-bit codes of every character after the first; callers pass the text
// from the "$" up to, not including, the "*". A text of one character or none gives 0.
std::int32_t NMEAChecksum(std::string_view text);

// True when the sentence has a "*" after its first character followed by one or more
// hexadecimal digits (any case, any count, value within 32 bits) equal to the checksum of the
// text before the "*".
bool IsChecksumValid(std::string_view sentence);

}  // namespace tavgps
