#pragma once
// A fixed platform for tests: by default a zone with Bias -60 (standard bias 0, daylight bias
// -60), a "." separator, fixed local date and time texts and a directory that does not exist.
// Directories are handed out one per call; the last one stays once the others are used up.
#include <deque>
#include <string>
#include <utility>

#include "receiver/Environment.h"

namespace tavgps::test {

class TFakeEnvironment : public IEnvironment {
 public:
  TTimeZoneInfo Zone{TTimeZoneInfo::tzStandard, -60, 0, -60};
  char Separator = '.';
  std::string DateText = "22.12.2026";
  std::string TimeText = "17:30:05";
  mutable std::deque<std::string> Directories{"/nonexistent/"};

  TTimeZoneInfo TimeZone() const override { return Zone; }
  char DecimalSeparator() const override { return Separator; }
  std::string LocalDateText() const override { return DateText; }
  std::string LocalTimeText() const override { return TimeText; }
  std::string ExecutableDirectory() const override {
    std::string directory = Directories.front();
    if (Directories.size() > 1) Directories.pop_front();
    return directory;
  }
};

}  // namespace tavgps::test
