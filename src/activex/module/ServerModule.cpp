/*
 * Keeps the one server object, whose module handle is the address of the loaded image itself.
 */
#include "activex/module/ServerModule.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace {
TServerModule server(reinterpret_cast<HMODULE>(&__ImageBase));
}

TServerModule& Module() { return server; }

std::wstring ModuleFileName(HMODULE module) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return std::wstring();
    // A result equal to the buffer size means truncation, so 260 places grow to 520.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}
