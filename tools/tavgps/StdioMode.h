#pragma once

namespace tavgps::tool {

// Puts standard input and output into binary mode where the platform translates line ends, so
// a recording's CRLF reaches the framing unchanged.
void SetBinaryStdio();

}  // namespace tavgps::tool
