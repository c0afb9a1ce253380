#pragma once
// Timers whose every call holds a COM reference to the object that owns the component, so that a
// host releasing its last reference from inside an event destroys the control only after the
// timer's handler, and all of the component's processing below it, has returned.
#include <unknwn.h>

#include <memory>

#include "serial/Timer.h"

// The timers of `timers`, each call of their handlers bracketed by AddRef/Release of `owner`,
// the controlling unknown of the control. The timers must not outlive `owner`.
std::unique_ptr<tavgps::ITimerFactory> MakeKeepAliveTimers(
    IUnknown* owner, std::unique_ptr<tavgps::ITimerFactory> timers);
