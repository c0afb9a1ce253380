#pragma once
// The satellites in view, from the control's snapshot collection.
#include <vector>

#include "TavGPSReceiverAXControl_TLB.h"
#include "host/Readings.h"

// Empty when the control gives no collection.
std::vector<TSkySatellite> ReadSatellites(ITavGPSReceiverAX2* gps);
