#pragma once
// A fixed platform: a zone with Bias -60 (standard bias 0, daylight bias -60), a chosen regime
// and decimal separator.
#include <string>

#include "receiver/Environment.h"

namespace tavgps::testing {

class TFakeEnvironment : public IEnvironment {
 public:
  TTimeZoneInfo Zone{TTimeZoneInfo::tzStandard, -60, 0, -60};
  char Separator = '.';

  TTimeZoneInfo TimeZone() const override { return Zone; }
  char DecimalSeparator() const override { return Separator; }
  std::string LocalDateText() const override { return "22.12.2026"; }
  std::string LocalTimeText() const override { return "17:30:05"; }
  std::string ExecutableDirectory() const override { return "/nonexistent/"; }
};

}  // namespace tavgps::testing
