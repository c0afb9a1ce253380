#include "receiver/InputStatistics.h"

#include <cstring>

namespace tavgps {

void TLineTally::Take(std::string_view chunk, TInputStatistics& counts) {
  counts.Bytes += chunk.size();
  std::size_t pos = 0;
  while (pos < chunk.size()) {
    const void* found = std::memchr(chunk.data() + pos, '\n', chunk.size() - pos);
    const std::size_t end =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - chunk.data())
              : chunk.size();
    const std::string_view part = chunk.substr(pos, end - pos);
    if (!part.empty()) {
      Started_ = true;
      LastWasCr_ = part.back() == '\r';
      if (!HasDollar_) HasDollar_ = part[0] == '$' || part.find('$') != std::string_view::npos;
    }
    if (!found) return;
    if (!HasDollar_) ++counts.LinesWithoutDollar;
    if (!LastWasCr_) ++counts.LinesWithoutCrLf;
    HasDollar_ = LastWasCr_ = Started_ = false;
    pos = end + 1;
  }
}

TInputStatistics TLineTally::Closed(TInputStatistics counts) const {
  if (Started_) {
    if (!HasDollar_) ++counts.LinesWithoutDollar;
    ++counts.LinesWithoutCrLf;
  }
  return counts;
}

}  // namespace tavgps
