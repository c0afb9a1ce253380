#include "host/HostWindow.h"

#include <cstdio>
#include <string>

namespace {

constexpr wchar_t ClassName[] = L"TavGPSSampleHost";
constexpr int AboutButton = 101;
constexpr int WaypointButton = 102;
constexpr int OnReceiveId = 201;
constexpr int OnSatellitesReceiveId = 211;

std::string Narrow(BSTR text) {
  std::string s;
  if (!text) return s;
  const int n = WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (n > 1) {
    s.resize(static_cast<size_t>(n - 1));
    WideCharToMultiByte(CP_ACP, 0, text, -1, &s[0], n, nullptr, nullptr);
  }
  return s;
}

// The description the control left in the thread's error information.
std::string LastErrorText() {
  IErrorInfo* info = nullptr;
  std::string text;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR description = nullptr;
    info->GetDescription(&description);
    text = Narrow(description);
    SysFreeString(description);
    info->Release();
  }
  return text;
}

}  // namespace

THostWindow::THostWindow(ITavGPSReceiverAX* gps) : gps_(gps) {}

THostWindow::~THostWindow() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool THostWindow::Create() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = ClassName;
  RegisterClassExW(&wc);
  hwnd_ = CreateWindowExW(0, ClassName, L"TavGPSReceiverAX sample host",
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT, 760,
                          420, nullptr, nullptr, wc.hInstance, this);
  if (!hwnd_) return false;
  CreateWindowExW(0, L"BUTTON", L"About...", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 12, 330, 110,
                  28, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(AboutButton)),
                  wc.hInstance, nullptr);
  CreateWindowExW(0, L"BUTTON", L"Upload waypoint", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 132,
                  330, 140, 28, hwnd_,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(WaypointButton)), wc.hInstance,
                  nullptr);
  fix_ = ReadFix(gps_);
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  return true;
}

void THostWindow::OnEvent(DISPID id) {
  // The raw data of the chunk being processed, fed once, by whichever event comes first: so the
  // cycle this chunk completes is collected when OnSatellitesReceive arrives, before OnReceive.
  if ((id == OnSatellitesReceiveId || id == OnReceiveId) && !chunkFed_) {
    BSTR raw = nullptr;
    if (SUCCEEDED(gps_->GetRawData(&raw))) sky_.Feed(Narrow(raw));
    SysFreeString(raw);
    chunkFed_ = true;
  }
  if (id == OnReceiveId) chunkFed_ = false;
  if (id == OnSatellitesReceiveId) {
    std::printf("  sky: %zu satellites in view\n", sky_.Satellites().size());
    std::fflush(stdout);
  }
  fix_ = ReadFix(gps_);
  if (hwnd_) InvalidateRect(hwnd_, nullptr, TRUE);
}

void THostWindow::UploadWaypoint(const wchar_t* name, double latitude, double longitude) {
  BSTR text = SysAllocString(name);
  const HRESULT hr = gps_->UploadWaypoint(text, latitude, longitude);
  SysFreeString(text);
  if (SUCCEEDED(hr)) {
    std::printf("UploadWaypoint(%ls, %.6f, %.6f): sent\n", name, latitude, longitude);
  } else {
    std::printf("UploadWaypoint failed, 0x%08lX: %s\n", static_cast<unsigned long>(hr),
                LastErrorText().c_str());
  }
  std::fflush(stdout);
}

void THostWindow::Command(int id) {
  if (id == AboutButton) {
    gps_->AboutBox();
  } else if (id == WaypointButton) {
    UploadWaypoint(L"HERE", fix_.Latitude, fix_.Longitude);
  }
}

void THostWindow::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd_, &ps);
  SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  SetBkMode(dc, TRANSPARENT);
  int y = 12;
  for (const std::wstring& line : fix_.Lines) {
    TextOutW(dc, 12, y, line.c_str(), static_cast<int>(line.size()));
    y += 20;
  }
  RECT sky = {450, 10, 740, 300};
  DrawSky(dc, sky, sky_.Satellites());
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK THostWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<THostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      if (self) {
        self->hwnd_ = hwnd;
        self->Paint();
        return 0;
      }
      break;
    case WM_COMMAND:
      if (self) self->Command(LOWORD(wParam));
      return 0;
    case WM_DESTROY:
      if (self) self->hwnd_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
