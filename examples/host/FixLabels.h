#pragma once
// The readings as the window's labelled lines, each value with its unit.
#include <string>
#include <vector>

#include "host/Readings.h"

struct TLabel {
  std::wstring Name;
  std::wstring Value;
};

std::vector<TLabel> FixLabels(const TReadings& readings);
