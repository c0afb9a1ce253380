/*
 * Runs the sample host's window: Create builds it, sizes it from the font and shows it, OnEvent
 * turns control events into fresh readings, and painting draws those readings. Readings_, Status_
 * and the four area rectangles are the shared state, which Paint and LabelLines only read. Measure
 * has to run before Place, which puts the buttons below the measured areas and fits the frame
 * round them. Proc links window messages to the object through a pointer kept in the window's user
 * data.
 */
#include "host/HostWindow.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "activex/com/Bstr.h"
#include "host/ErrorText.h"
#include "host/FixReader.h"
#include "host/GdiScopes.h"
#include "host/SatelliteReader.h"
#include "host/SkyView.h"
#include "host/UnitText.h"

namespace {

constexpr wchar_t ClassName[] = L"TavGPSSampleHost";
// Button ids are passed as the child's HMENU and come back in the low word of WM_COMMAND, where
// Command compares them.
constexpr int AboutButtonId = 101;
constexpr int WaypointButtonId = 102;
constexpr UINT_PTR StatusTimer = 2;
constexpr int OnReceiveId = 201;
constexpr int OnSatellitesReceiveId = 211;

// The widest values a label takes, so that the layout does not move while data arrives.
constexpr const wchar_t* WidestValues[] = {
    L"179\u00B059.999'W  (-179.999999\u00B0)",
    L"9999.99 km/h  (9999.99 kn)",
    L"PDOP 99.99  HDOP 99.99  VDOP 99.99",
    L"99 used, 99 in view, 99 tracked",
    L"99.999 nm (99.99 km), bearing 359.9\u00B0 true, off track 9.999 nm",
};

using tavgps::TUniqueDC;
using tavgps::TUniqueGdiObject;

TUniqueGdiObject MessageFont(LONG weight) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  LOGFONTW lf = {};
  // The call accepts the structure only with cbSize set. If it fails, the stock GUI font supplies
  // the face and size, and the weight is replaced either way.
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    lf = metrics.lfMessageFont;
  } else {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  }
  lf.lfWeight = weight;
  return TUniqueGdiObject(CreateFontIndirectW(&lf));
}

SIZE Extent(HDC dc, const std::wstring& text) {
  SIZE size = {};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

std::wstring RectText(const RECT& r) {
  return Format(L"%ld,%ld,%ld,%ld", r.left, r.top, r.right, r.bottom);
}

// " (GP 8, GL 5)": how many satellites each talker reported, in the order they come.
std::wstring TalkerCounts(const std::vector<TSkySatellite>& sky) {
  std::vector<std::pair<std::wstring, int>> counts;
  for (const TSkySatellite& s : sky) {
    // A linear search in a vector keeps the talkers in order of first appearance, where a map
    // would sort them. GP, GL, GP gives " (GP 2, GL 1)".
    auto it = std::find_if(counts.begin(), counts.end(),
                           [&](const auto& c) { return c.first == s.Talker; });
    if (it == counts.end()) {
      counts.emplace_back(s.Talker, 1);
    } else {
      ++it->second;
    }
  }
  std::wstring text;
  for (const auto& c : counts) {
    text += (text.empty() ? L" (" : L", ") + c.first + Format(L" %d", c.second);
  }
  // An empty sky gives an empty string, without a lone closing bracket.
  return text.empty() ? text : text + L")";
}

}  // namespace

THostWindow::THostWindow(ITavGPSReceiverAX2* gps) : Gps_(gps) {}

THostWindow::~THostWindow() = default;

// Returns false only when the main window can't be created. The window starts hidden and is shown
// last, after it has been measured and placed, so the provisional 640 by 400 size is not seen.
bool THostWindow::Create() {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = ClassName;
  RegisterClassExW(&wc);
  Font_ = MessageFont(FW_NORMAL);
  BoldFont_ = MessageFont(FW_BOLD);
  // Proc already runs during this call, while Hwnd_ is still empty, so the object travels as the
  // last argument. WS_CLIPCHILDREN keeps the full-area copy in WM_PAINT from painting over the
  // buttons.
  Hwnd_.Reset(CreateWindowExW(0, ClassName, L"TavGPSReceiverAX sample host",
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                          640, 400, nullptr, nullptr, wc.hInstance, this));
  if (!Hwnd_) return false;
  // Buttons start at a token 10 by 10 pixels; Place gives them their real position and size.
  const auto button = [&](const wchar_t* text, int id) {
    HWND b = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 10,
                             10, Hwnd_.Get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             wc.hInstance, nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(Font_.Get()), FALSE);
    return b;
  };
  AboutButton_ = button(L"About...", AboutButtonId);
  WaypointButton_ = button(L"Upload position as waypoint", WaypointButtonId);
  // Must come before Measure, which takes the row count and the name widths from
  // FixLabels(Readings_).
  ReadFix(Gps_, Readings_);
  Measure();
  Place();
  // The status text and its tint depend on the current time, so they can change with no event
  // arriving. The timer redraws them twice a second.
  SetTimer(Hwnd_.Get(), StatusTimer, 500, nullptr);
  ShowWindow(Hwnd_.Get(), SW_SHOWNORMAL);
  return true;
}

// Column widths and line height from the font, the window's size from them.
void THostWindow::Measure() {
  // Needs Font_ and Readings_ to be set. With a line height of 20, a margin of 12 and 12 rows, the
  // status area spans y 12 to 36, the labels 42 to 282, the sky 42 to 342 and the three legend
  // rows 346 to 406.
  TClientDC client(Hwnd_.Get());
  const HDC screen = client.Get();
  {
    // Text is measured with the font Paint uses; with another font the columns would not fit the
    // drawn text.
    TSelected font(screen, Font_.Get());
    TEXTMETRICW tm = {};
    GetTextMetricsW(screen, &tm);
    LineHeight_ = static_cast<int>(tm.tmHeight + tm.tmExternalLeading + 4);
    Margin_ = std::max(8, static_cast<int>(tm.tmAveCharWidth * 2));
    NameWidth_ = 0;
    for (const TLabel& label : FixLabels(Readings_)) {
      NameWidth_ = std::max(NameWidth_, static_cast<int>(Extent(screen, label.Name).cx));
    }
    NameWidth_ += static_cast<int>(tm.tmAveCharWidth * 3);
    int valueWidth = 0;
    for (const wchar_t* widest : WidestValues) {
      valueWidth = std::max(valueWidth, static_cast<int>(Extent(screen, widest).cx));
    }
    const int rows = static_cast<int>(FixLabels(Readings_).size());
    // The sky is a square as tall as the label block but at least 300 pixels: 12 rows of 20 make
    // 240, so 300 is used.
    const int sky = std::max(rows * LineHeight_, 300);
    const int labelsRight = Margin_ + NameWidth_ + valueWidth;
    StatusArea_ = {Margin_, Margin_, labelsRight + Margin_ + sky, Margin_ + LineHeight_ + 4};
    LabelArea_ = {Margin_, StatusArea_.bottom + Margin_ / 2, labelsRight,
                  StatusArea_.bottom + Margin_ / 2 + rows * LineHeight_};
    SkyArea_ = {labelsRight + Margin_, LabelArea_.top, labelsRight + Margin_ + sky,
                LabelArea_.top + sky};
    LegendArea_ = {SkyArea_.left, SkyArea_.bottom + 4, SkyArea_.right,
                   SkyArea_.bottom + 4 + SkyLegendRows * LineHeight_};
  }
}

void THostWindow::Place() {
  // Works from the bottom edges Measure left behind. With the labels ending at 282, the legend at
  // 406, a margin of 12 and a line height of 20, the buttons start at 418, are 28 high, and the
  // client area is 458 high.
  SIZE about = {}, waypoint = {};
  {
    TClientDC screen(Hwnd_.Get());
    TSelected font(screen.Get(), Font_.Get());
    // These two strings repeat the captions given in Create, so a changed caption has to be
    // changed here too or the button width no longer follows it.
    about = Extent(screen.Get(), L"About...");
    waypoint = Extent(screen.Get(), L"Upload position as waypoint");
  }
  const int height = LineHeight_ + 8;
  const int top = std::max(LabelArea_.bottom, LegendArea_.bottom) + Margin_;
  const int aboutWidth = std::max(75, static_cast<int>(about.cx + 24));
  SetWindowPos(AboutButton_, nullptr, Margin_, top, aboutWidth, height, SWP_NOZORDER);
  SetWindowPos(WaypointButton_, nullptr, Margin_ + aboutWidth + Margin_ / 2, top,
               static_cast<int>(waypoint.cx + 24), height, SWP_NOZORDER);
  RECT frame = {0, 0, StatusArea_.right + Margin_, top + height + Margin_};
  // Converts the wanted client size to the outer size, with borders and caption for the window's
  // actual styles; FALSE means there is no menu bar.
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(Hwnd_.Get(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(Hwnd_.Get(), GWL_EXSTYLE)));
  SetWindowPos(Hwnd_.Get(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
}

void THostWindow::OnEvent(DISPID id) {
  // Only OnReceive counts as received data for the status line; other events still refresh the fix
  // below.
  if (id == OnReceiveId) Status_.Received(GetTickCount64());
  ReadFix(Gps_, Readings_);
  // The sky changes with a GSV cycle (OnSatellitesReceive) and its used flags with GSA, which
  // only OnReceive follows.
  if (id == OnReceiveId || id == OnSatellitesReceiveId) Readings_.Sky = ReadSatellites(Gps_);
  if (id == OnSatellitesReceiveId) {
    LONG inView = 0;
    Gps_->GetSatellitesInViewCount(&inView);
    std::printf("  sky: %ld satellites in view%s\n", static_cast<long>(inView),
                Utf8(TalkerCounts(Readings_.Sky)).c_str());
    // Flushed so that a reader on a pipe sees the line at once and not when the buffer fills.
    std::fflush(stdout);
  }
  // Only marks the window for painting, so several events before the next WM_PAINT cost one
  // redraw. After WM_DESTROY the handle is empty and this is skipped.
  if (Hwnd_) InvalidateRect(Hwnd_.Get(), nullptr, FALSE);
}

void THostWindow::UploadWaypoint(const std::wstring& name, double latitude, double longitude) {
  // The temporary string lives until the end of the full expression, so its pointer stays valid
  // for the whole call.
  const HRESULT hr = Gps_->UploadWaypoint(TBstr::FromWide(name).Get(), latitude, longitude);
  if (SUCCEEDED(hr)) {
    std::printf("UploadWaypoint %s %s %s: sent\n", Utf8(name).c_str(),
                Utf8(LatitudeText(latitude)).c_str(), Utf8(LongitudeText(longitude)).c_str());
  } else {
    std::printf("UploadWaypoint failed, 0x%08lX: %s\n", static_cast<unsigned long>(hr),
                Utf8(ErrorInfoText()).c_str());
  }
  std::fflush(stdout);
}

void THostWindow::Command(int id) {
  if (id == AboutButtonId) {
    Gps_->AboutBox();
  } else if (id == WaypointButtonId) {
    UploadWaypoint(L"HERE", Readings_.Latitude, Readings_.Longitude);
  }
}

// Builds the text afresh from the same readings and label list Paint uses. The status is taken at
// the time of the call, so it can be newer than the one on screen.
std::vector<std::wstring> THostWindow::LabelLines() const {
  std::vector<std::wstring> lines;
  lines.push_back(L"Status: " + Status_.Text(GetTickCount64()));
  for (const TLabel& label : FixLabels(Readings_)) {
    lines.push_back(label.Name + L": " + label.Value);
  }
  std::wstring sky;
  for (const TSkySatellite& s : Readings_.Sky) {
    sky += Format(L"%ls%d %d dB-Hz %ls; ", s.Talker.c_str(), s.Prn, s.Snr,
                  s.Used ? L"used" : L"not used");
  }
  lines.push_back(L"Sky: " + sky);
  lines.push_back(L"Status area: " + RectText(StatusArea_));
  lines.push_back(L"Label area: " + RectText(LabelArea_));
  lines.push_back(L"Sky area: " + RectText(SkyArea_));
  lines.push_back(L"Legend area: " + RectText(LegendArea_));
  return lines;
}

void THostWindow::Repaint() {
  // RDW_UPDATENOW has WM_PAINT handled before the call returns, unlike the InvalidateRect in
  // OnEvent, which leaves it to the message loop.
  if (Hwnd_) RedrawWindow(Hwnd_.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void THostWindow::Paint(HDC dc) {
  RECT client;
  GetClientRect(Hwnd_.Get(), &client);
  // The whole background is filled here because WM_ERASEBKGND does nothing and a new memory bitmap
  // has no useful content.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  TSelected font(dc, Font_.Get());
  // One time stamp serves both the tint and the text, so they can't disagree when the status
  // changes between two calls.
  const ULONGLONG now = GetTickCount64();
  {
    // The status line: green while receiving, red otherwise.
    const COLORREF tint = Status_.Receiving(now) ? RGB(225, 245, 225) : RGB(250, 225, 220);
    TUniqueGdiObject brush(CreateSolidBrush(tint));
    FillRect(dc, &StatusArea_, static_cast<HBRUSH>(brush.Get()));
    TSelected bold(dc, BoldFont_.Get());
    RECT text = StatusArea_;
    text.left += 6;
    const std::wstring status = Status_.Text(now);
    DrawTextW(dc, status.c_str(), static_cast<int>(status.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  int y = LabelArea_.top;
  for (const TLabel& label : FixLabels(Readings_)) {
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    TextOutW(dc, LabelArea_.left, y, label.Name.c_str(), static_cast<int>(label.Name.size()));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    TextOutW(dc, LabelArea_.left + NameWidth_, y, label.Value.c_str(),
             static_cast<int>(label.Value.size()));
    y += LineHeight_;
  }
  DrawSky(dc, SkyArea_, Readings_.Sky);
  DrawSkyLegend(dc, LegendArea_, LineHeight_);
}

LRESULT CALLBACK THostWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // Stored before any later message needs it. The message still goes on to DefWindowProcW, whose
    // nonzero answer lets the creation continue.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  // Still null for messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, so each use
  // below is tested first.
  auto* self = reinterpret_cast<THostWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  switch (message) {
    case WM_PAINT:
      if (self) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // Drawn off screen first: the whole client area is repainted on every event.
        RECT client;
        GetClientRect(hwnd, &client);
        TUniqueDC memory(CreateCompatibleDC(dc));
        TUniqueGdiObject bitmap(CreateCompatibleBitmap(dc, client.right, client.bottom));
        if (memory && bitmap) {
          TSelected selected(memory.Get(), bitmap.Get());
          self->Paint(memory.Get());
          BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
        } else {
          // Without a memory DC or bitmap the window is drawn directly: it may flicker, but it
          // still shows its content.
          self->Paint(dc);
        }
        EndPaint(hwnd, &ps);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // Reports the background as erased. Erasing it here would flash before the finished picture
      // is copied in.
      return 1;
    case WM_TIMER:
      if (self && wParam == StatusTimer) {
        // Only the status strip is invalidated. Paint still draws everything, but BeginPaint's
        // clipping lets just that strip reach the screen.
        InvalidateRect(hwnd, &self->StatusArea_, FALSE);
        return 0;
      }
      break;
    case WM_COMMAND:
      if (self) self->Command(LOWORD(wParam));
      return 0;
    case WM_DESTROY:
      KillTimer(hwnd, StatusTimer);
      // The window is going by itself: the owner must not destroy it again.
      if (self) static_cast<void>(self->Hwnd_.Release());
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
