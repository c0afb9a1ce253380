#include "activex/embedding/ControlWindow.h"

#include <atomic>

#include "activex/module/ServerModule.h"

namespace {

constexpr wchar_t ClassName[] = L"TavGPSReceiverAXWindow";

// Window classes of a DLL outlive its unloading; a class left registered would point a reloaded
// module's windows at the old procedure. So the class lives exactly while windows of it do.
std::atomic<int> LiveWindows{0};

bool RegisterWindowClass(WNDPROC proc) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = proc;
  wc.hInstance = Module().Handle();
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.lpszClassName = ClassName;
  if (RegisterClassExW(&wc)) return true;
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Fails harmlessly while another thread's control still has a window of the class.
void ReleaseWindowClass() {
  if (LiveWindows.load() == 0) UnregisterClassW(ClassName, Module().Handle());
}

}  // namespace

void PaintControlBackground(HDC dc, const RECT& rect) {
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
}

LRESULT CALLBACK TControlWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      ++LiveWindows;
      break;
    }
    case WM_NCDESTROY:
      // A container may destroy its own window, and with it ours, before deactivating us.
      if (auto* self = reinterpret_cast<TControlWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA))) {
        static_cast<void>(self->window_.Release());
      }
      --LiveWindows;
      break;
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
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool TControlWindow::Create(HWND parent, const RECT& rect, bool visible, bool enabled) {
  Destroy();
  if (!RegisterWindowClass(&TControlWindow::Proc)) return false;
  DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  if (visible) style |= WS_VISIBLE;
  if (!enabled) style |= WS_DISABLED;
  const HWND created = CreateWindowExW(0, ClassName, L"", style, rect.left, rect.top,
                                       rect.right - rect.left, rect.bottom - rect.top, parent,
                                       nullptr, Module().Handle(), this);
  if (!created) {
    const DWORD error = GetLastError();
    ReleaseWindowClass();
    SetLastError(error);
    return false;
  }
  window_.Reset(created);
  return true;
}

void TControlWindow::Destroy() {
  // WM_NCDESTROY forgets the handle. A window this thread cannot destroy must not call back
  // into an object that is going away.
  if (const HWND hwnd = window_.Release(); hwnd && !DestroyWindow(hwnd))
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  ReleaseWindowClass();
}
