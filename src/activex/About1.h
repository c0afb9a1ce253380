#pragma once
// The About box: shown modally; returns when it is closed.
#include <windows.h>

// Shows the About box "TTavGPSReceiverAXAbout" modally on the calling thread, whose messages keep
// being dispatched meanwhile. S_OK when it closes; a failure status when it cannot be shown.
HRESULT ShowAboutBox(HWND owner = nullptr);
