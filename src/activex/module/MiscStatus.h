#pragma once
// The control's OLE status flags: registered under MiscStatus\1 and answered by
// IOleObject::GetMiscStatus and IQuickActivate for the content aspect.
#include <windows.h>
#include <ole2.h>

inline constexpr DWORD kControlMiscStatus = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE |
                                            OLEMISC_INSIDEOUT | OLEMISC_ACTIVATEWHENVISIBLE |
                                            OLEMISC_SETCLIENTSITEFIRST;
