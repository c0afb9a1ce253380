#pragma once
// The About box "TTavGPSReceiverAXAbout": its resource and its modal display. Safe to include
// from a resource script.

// Dialog resource TTAVGPSRECEIVERAXABOUT; its controls besides IDOK.
#define IDC_ABOUT_CTLIMAGE 1001
#define IDC_ABOUT_NAMELBL 1002

#ifndef RC_INVOKED
#include <windows.h>

// Shows the About box modally on the calling thread, whose messages keep being dispatched
// meanwhile (a poll timer keeps running). S_OK when it closes by OK, Enter, Escape or the close
// icon; the system's failure status when it cannot be shown.
HRESULT ShowAboutBox(HWND owner = nullptr);
#endif
