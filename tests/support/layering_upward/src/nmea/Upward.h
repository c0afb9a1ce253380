#pragma once
// A layering violation on purpose: the check must refuse nmea including receiver.
#include "base/Types.h"
#include "receiver/TavGPSReceiverX.h"
