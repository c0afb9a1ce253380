#pragma once
// The readings as the window's labelled lines, each value with its unit; without a current fix
// the position, motion and DOP lines say "no fix" and the fix line how old the last one is.
#include <string>
#include <vector>

#include "host/Readings.h"

struct TLabel {
  std::wstring Name;
  std::wstring Value;
};

std::vector<TLabel> FixLabels(const TReadings& readings);
