#pragma once
// The wrapper a connected sink is held through: it passes every IDispatch call on to the sink
// and reports success for every Invoke, so that a failing host handler never reaches the control.
#include <windows.h>

#include <oaidl.h>

#include "activex/com/ComPtr.h"

// Wraps sink, which already answered the event interface events.
TComPtr<IDispatch> MakeEventSinkWrapper(TComPtr<IDispatch> sink, REFIID events);
