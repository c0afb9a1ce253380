#pragma once
// One line of the sentence log: local date, local time and the sentence as received.
#include <string>
#include <string_view>

namespace tavgps {

// "<date> <time> <sentence>\r\n", whatever the platform's line end.
std::string LogLine(std::string_view date, std::string_view time, std::string_view sentence);

}  // namespace tavgps
