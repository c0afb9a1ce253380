#include "activex/module/RegistryViews.h"

#include "base/Win32Handles.h"

namespace {

// The flag that opens the other bitness's view, or 0 when there is none.
REGSAM OtherView() {
  if (sizeof(void*) == 8) return KEY_WOW64_32KEY;
  BOOL wow64 = FALSE;
  // Without WOW64 a 32-bit process would be handed its own view for KEY_WOW64_64KEY.
  if (!IsWow64Process(GetCurrentProcess(), &wow64) || !wow64) return 0;
  return KEY_WOW64_64KEY;
}

}  // namespace

bool OtherViewRegistersClass(const std::wstring& clsidKey) {
  const REGSAM view = OtherView();
  if (view == 0) return false;
  tavgps::TUniqueKey key;
  const std::wstring path = clsidKey + L"\\InprocServer32";
  return RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ | view, key.Put()) ==
         ERROR_SUCCESS;
}
