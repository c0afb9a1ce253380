#pragma once
// One record of the sentence log: local date, local time and the sentence, on one line.
#include <optional>
#include <string>
#include <string_view>

namespace tavgps {

// The sentence as the log stores it: printable ASCII (0x20-0x7E) as it is, except "\" which
// becomes "\\"; every other byte becomes "\xHH" with two upper-case hex digits. So a record
// never holds a line end or a control byte of the sentence, and the bytes can be read back.
std::string EscapeLogText(std::string_view sentence);

// The bytes EscapeLogText was given, or nothing when text is not one of its results.
std::optional<std::string> UnescapeLogText(std::string_view text);

// "<date> <time> <escaped sentence>\r\n", whatever the platform's line end.
std::string LogLine(std::string_view date, std::string_view time, std::string_view sentence);

}  // namespace tavgps
