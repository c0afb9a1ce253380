#pragma once
// Self-registration of the module: its type library and the class's registry entries.
#include <windows.h>

// S_OK, or E_FAIL when any step fails (what was done before stays done).
HRESULT RegisterServer(HMODULE module);
HRESULT UnregisterServer(HMODULE module);
