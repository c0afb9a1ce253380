/*
 * Collects bytes until a newline completes a line; an unended tail stays in Pending_ for the next
 * Take.
 */
#include "tavgps/LineSplitter.h"

namespace tavgps::tool {

void TLineSplitter::Take(std::string_view bytes) {
  Pending_.append(bytes);
  std::size_t start = 0;
  for (std::size_t end; (end = Pending_.find('\n', start)) != std::string::npos;) {
    std::string_view line(Pending_.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // The view points into Pending_, so the callback must copy what it keeps and must not call
    // Take.
    OnLine_(line);
    start = end + 1;
  }
  Pending_.erase(0, start);
}

}  // namespace tavgps::tool
