#pragma once
// The line the control writes to NMEA.log for a sentence: the local date in the user's short
// format, a blank, the local time in the long format, a blank, the sentence, CRLF.
#include <string>
#include <string_view>

#include "receiver/Environment.h"

namespace tavgps::tool {

std::string LogLine(const IEnvironment& environment, std::string_view sentence);

}  // namespace tavgps::tool
