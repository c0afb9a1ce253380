#pragma once
// Reads the fix and the navigation to the active waypoint from the control into the host's
// readings (the sky is read by SatelliteReader).
#include "TavGPSReceiverAXControl_TLB.h"
#include "host/Readings.h"

void ReadFix(ITavGPSReceiverAX2* gps, TReadings& readings);
