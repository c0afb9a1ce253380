#include "activex/EmbeddingWindow.h"

#include <atomic>

namespace {

constexpr wchar_t ClassName[] = L"TavGPSReceiverAXWindow";

// Window classes of a DLL outlive its unloading; a class left registered would point a reloaded
// module's windows at the old procedure. So the class lives exactly while windows of it do.
std::atomic<int> LiveWindows{0};

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&PaintControlBackground), &module);
  return module;
}

LRESULT CALLBACK ControlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills everything
    case WM_PAINT: {
      PAINTSTRUCT ps;
      if (HDC dc = BeginPaint(hwnd, &ps)) {
        RECT client;
        GetClientRect(hwnd, &client);
        PaintControlBackground(dc, client);
        EndPaint(hwnd, &ps);
      }
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

bool RegisterWindowClass() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = ControlWindowProc;
  wc.hInstance = ThisModule();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = ClassName;
  if (RegisterClassExW(&wc)) return true;
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

}  // namespace

void PaintControlBackground(HDC dc, const RECT& rect) {
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
}

bool TControlWindow::Create(HWND parent, const RECT& rect, bool visible, bool enabled) {
  Destroy();
  if (!RegisterWindowClass()) return false;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (visible) style |= WS_VISIBLE;
  if (!enabled) style |= WS_DISABLED;
  hwnd_ = CreateWindowExW(0, ClassName, L"", style, rect.left, rect.top, rect.right - rect.left,
                          rect.bottom - rect.top, parent, nullptr, ThisModule(), nullptr);
  if (!hwnd_) {
    const DWORD error = GetLastError();
    if (LiveWindows.load() == 0) UnregisterClassW(ClassName, ThisModule());
    SetLastError(error);
    return false;
  }
  ++LiveWindows;
  return true;
}

void TControlWindow::Destroy() {
  if (!hwnd_) return;
  DestroyWindow(hwnd_);
  hwnd_ = nullptr;
  // Fails harmlessly while another thread's control still has a window of the class.
  if (--LiveWindows == 0) UnregisterClassW(ClassName, ThisModule());
}
