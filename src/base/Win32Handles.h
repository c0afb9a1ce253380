#pragma once
// Owners of Win32 handles (one alias each over the owner template).
#include <windows.h>

#include "base/UniqueResource.h"

namespace tavgps {

// CreateFile and its kin report failure as INVALID_HANDLE_VALUE, the others as null.
struct TInvalidHandleValue {
  static HANDLE Value() noexcept { return INVALID_HANDLE_VALUE; }
};

using TUniqueHandle = TUniqueResource<HANDLE, ::CloseHandle>;
using TUniqueFileHandle = TUniqueResource<HANDLE, ::CloseHandle, TInvalidHandleValue>;
using TUniqueKey = TUniqueResource<HKEY, ::RegCloseKey>;
using TUniqueWindow = TUniqueResource<HWND, ::DestroyWindow>;
using TUniqueGdiObject = TUniqueResource<HGDIOBJ, ::DeleteObject>;
using TUniqueDC = TUniqueResource<HDC, ::DeleteDC>;
using TUniqueModule = TUniqueResource<HMODULE, ::FreeLibrary>;
using TUniqueLocalMemory = TUniqueResource<HLOCAL, ::LocalFree>;

}  // namespace tavgps
