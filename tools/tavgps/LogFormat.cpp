/*
 * Builds a log line stamped with the time of the call; the CRLF is added here, so the sentence
 * should come without one.
 */
#include "tavgps/LogFormat.h"

namespace tavgps::tool {

std::string LogLine(const IEnvironment& environment, std::string_view sentence) {
  std::string line = environment.LocalDateText();
  line += ' ';
  line += environment.LocalTimeText();
  line += ' ';
  line += sentence;
  line += "\r\n";
  return line;
}

}  // namespace tavgps::tool
