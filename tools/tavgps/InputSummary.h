#pragma once
// The replay's closing line on standard error: the component's input statistics.
#include <ostream>

#include "receiver/InputStatistics.h"

namespace tavgps::tool {

// "2238 sentences accepted; rejected: 0 by talker, 1 by checksum, 0 by type filter; 2 lines
// without \"$\", 1 without CRLF; 103390 bytes"
void WriteInputSummary(std::ostream& out, const TInputStatistics& counts);

}  // namespace tavgps::tool
