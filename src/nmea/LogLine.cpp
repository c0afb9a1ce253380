#include "nmea/LogLine.h"

namespace tavgps {

std::string LogLine(std::string_view date, std::string_view time, std::string_view sentence) {
  std::string line(date);
  line += ' ';
  line += time;
  line += ' ';
  line += sentence;
  line += "\r\n";
  return line;
}

}  // namespace tavgps
