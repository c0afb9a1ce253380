#include "receiver/InputStatistics.h"

#include <cstring>

namespace tavgps {

void TLineTally::Take(std::string_view chunk, TInputStatistics& counts) {
  counts.Bytes += chunk.size();
  const auto endLine = [&] {
    if (!HasDollar_) ++counts.LinesWithoutDollar;
    if (!LastWasCr_) ++counts.LinesWithoutCrLf;
    HasDollar_ = LastWasCr_ = Started_ = false;
  };
  // A poll of a few bytes costs less byte by byte than with library calls.
  if (chunk.size() < 16) {
    for (const char c : chunk) {
      if (c == '\n') {
        endLine();
        continue;
      }
      Started_ = true;
      LastWasCr_ = c == '\r';
      HasDollar_ = HasDollar_ || c == '$';
    }
    return;
  }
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
    endLine();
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
