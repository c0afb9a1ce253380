#pragma once
// Reads the fix from the control into the host's readings (the sky is filled elsewhere).
#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "host/Readings.h"

void ReadFix(ITavGPSReceiverAX* gps, TReadings& readings);
