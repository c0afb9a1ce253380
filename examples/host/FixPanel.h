#pragma once
// The live fix as the host shows it, read from the control through its interface.
#include <windows.h>

#include <string>
#include <vector>

#include "activex/TavGPSReceiverAXControl_TLB.h"

struct TFixLines {
  std::vector<std::wstring> Lines;
  double Latitude = 0;  // decimal degrees, for the waypoint button
  double Longitude = 0;
};

// Reads position (ddmm.mmmm text, decimal degrees, degrees/minutes/seconds), altitude, speed,
// course, UTC and local time, fix mode and DOP.
TFixLines ReadFix(ITavGPSReceiverAX* gps);
