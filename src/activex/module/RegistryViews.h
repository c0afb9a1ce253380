#pragma once
// The 32-bit and the 64-bit module register the same class on one machine. Their CLSID keys live
// in separate registry views; the ProgID, TypeLib and Interface keys are shared, so one module's
// unregistration must leave those to the other while the other is registered.
#include <windows.h>

#include <oaidl.h>

#include <string>

// The platform this module's type library registers under (win32 or win64).
constexpr SYSKIND kModuleSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;

// True when the other bitness's view holds an InprocServer32 for HKCR\<clsidKey>. False on a
// 32-bit system, which has one view only.
bool OtherViewRegistersClass(const std::wstring& clsidKey);
