/*
 * Runs the sample's main window: it sites the control through atl.dll, caches what the control
 * reports and draws from that cache. Create must finish first, since it obtains the control, takes
 * a first reading and lays out the areas. After that, an event goes through OnEvent, which reads
 * the control again, and Refresh, which settles whether the fix is current and invalidates the
 * window; WM_PAINT then draws. A timer also calls Refresh, so ages advance during silence.
 * Painting and the text dump share the readings, the status and the measured rectangles.
 */
#include "host/HostWindow.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <ocidl.h>

#include "host/ErrorText.h"
#include "host/FixReader.h"
#include "host/GdiScopes.h"
#include "host/Owners.h"
#include "host/SatelliteReader.h"
#include "host/Screenshot.h"
#include "host/SkyView.h"
#include "host/UnitText.h"

namespace {

constexpr wchar_t ClassName[] = L"TavGPSSampleHost";
constexpr int AboutButtonId = 101;
constexpr int WaypointButtonId = 102;
constexpr UINT_PTR StatusTimer = 2;
constexpr UINT_PTR AboutTimer = 3;
constexpr wchar_t AboutTitle[] = L"About TavGPSHost";
constexpr int MessageBoxTextId = 0xFFFF;  // the static control of a message box's text
// Event DISPIDs that OnEvent compares with; other events still cause the fix to be read again.
constexpr int OnReceiveId = 201;
constexpr int OnDisconnectId = 210;
constexpr int OnSatellitesReceiveId = 211;

// The widest values a label takes, so that the layout does not move while data arrives.
constexpr const wchar_t* WidestValues[] = {
    L"179\u00B059.999'W  (-179.999999\u00B0)",
    L"9999.99 km/h  (9999.99 kn)",
    L"PDOP 99.99  HDOP 99.99  VDOP 99.99",
    L"99 used, 99 in view, 99 tracked",
    L"99.999 nm (99.99 km), bearing 359.9\u00B0 true, off track 9.999 nm",
    L"no fix, last fix 99999 s ago",
};

// Takes the system's message box font, or the stock GUI font if that query fails, and changes
// nothing but its weight. The normal and bold fonts thus share a face and size, which lets the
// status line use a row height measured with the normal one.
TUniqueGdiObject MessageFont(LONG weight) {
  NONCLIENTMETRICSW metrics = {};
  metrics.cbSize = sizeof metrics;
  LOGFONTW lf = {};
  if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
    lf = metrics.lfMessageFont;
  } else {
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  }
  lf.lfWeight = weight;
  return TUniqueGdiObject(CreateFontIndirectW(&lf));
}

// The names' colour: the text colour moved a third of the way to the background, which keeps a
// contrast of 7:1 for black on white (light grey, as COLOR_GRAYTEXT gives, is about 2.4:1).
COLORREF NameColour() {
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF back = GetSysColor(COLOR_WINDOW);
  // Black on white gives 0 + 255 * 35 / 100 = 89 per channel; white on black gives 255 - 89 = 166,
  // because the difference may be negative.
  const auto mix = [](int t, int b) { return t + (b - t) * 35 / 100; };
  return RGB(mix(GetRValue(text), GetRValue(back)), mix(GetGValue(text), GetGValue(back)),
             mix(GetBValue(text), GetBValue(back)));
}

// The system's ATL host: atl.dll registers the window class "AtlAxWin", whose windows create
// the control named by their text and site it in place. Loaded once and kept for the process's
// life (a second load after a FreeLibrary could not create hosts under Wine).
using TAtlAxWinInit = BOOL(WINAPI*)();
using TAtlAxGetControl = HRESULT(WINAPI*)(HWND, IUnknown**);

// Both pointers stay null when atl.dll does not load, and either may be null if its export is
// missing, so SiteControl tests them before calling.
struct TAtl {
  TAtlAxWinInit Init = nullptr;
  TAtlAxGetControl GetControl = nullptr;
};

const TAtl& Atl() {
  // A function-local static runs its initialiser on the first call and keeps the result, so later
  // calls return the same pointers without loading again.
  static const TAtl atl = [] {
    TAtl a;
    if (HMODULE module = LoadLibraryW(L"atl.dll")) {
      a.Init = reinterpret_cast<TAtlAxWinInit>(
          reinterpret_cast<void*>(GetProcAddress(module, "AtlAxWinInit")));
      a.GetControl = reinterpret_cast<TAtlAxGetControl>(
          reinterpret_cast<void*>(GetProcAddress(module, "AtlAxGetControl")));
    }
    return a;
  }();
  return atl;
}

// Measures with whatever font is selected into the DC, so the caller has to select the right one
// first.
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
    // A linear search over a short list keeps the order of first appearance, which a sorted map
    // would lose: GP, GL, GP gives " (GP 2, GL 1)".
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
  // With no satellites no opening bracket was written, so the text stays empty and can be appended
  // as it is.
  return text.empty() ? text : text + L")";
}

}  // namespace

THostWindow::THostWindow() = default;

THostWindow::~THostWindow() = default;

// The order of steps matters: siting supplies Gps_ for the first ReadFix, Measure needs the fonts
// and the window, and Place needs Measure's areas as well as the buttons and the control's site.
// On failure it returns false with the reason in failure; a window already created stays with its
// owner.
bool THostWindow::Create(const wchar_t* progId, std::wstring& failure) {
  WNDCLASSEXW wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  wc.lpszClassName = ClassName;
  // The result can be ignored: registering a second time fails but leaves the class usable, and if
  // the class is absent the window creation below fails and is reported.
  RegisterClassExW(&wc);
  Font_ = MessageFont(FW_NORMAL);
  BoldFont_ = MessageFont(FW_BOLD);
  // WS_CLIPCHILDREN keeps the full-area repaint from drawing over the buttons and the control. The
  // last argument reaches Proc in WM_NCCREATE.
  Hwnd_.Reset(CreateWindowExW(0, ClassName, L"TavGPSReceiverAX sample host",
                          WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, CW_USEDEFAULT, CW_USEDEFAULT,
                          640, 400, nullptr, nullptr, wc.hInstance, this));
  if (!Hwnd_) {
    failure = L"cannot create the window";
    return false;
  }
  if (!SiteControl(progId, failure)) return false;
  const auto button = [&](const wchar_t* text, int id) {
    // For a child window the menu argument carries its id, which comes back in the low word of
    // WM_COMMAND. The size of 10 by 10 is temporary, as Place sets the real one.
    HWND b = CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 0, 0, 10,
                             10, Hwnd_.Get(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             wc.hInstance, nullptr);
    SendMessageW(b, WM_SETFONT, reinterpret_cast<WPARAM>(Font_.Get()), FALSE);
    return b;
  };
  AboutButton_ = button(L"About...", AboutButtonId);
  WaypointButton_ = button(L"Upload position as waypoint", WaypointButtonId);
  ReadFix(Gps_.Get(), Readings_);
  Measure();
  Place();
  // Two ticks a second are enough for texts that count whole seconds.
  SetTimer(Hwnd_.Get(), StatusTimer, 500, nullptr);
  ShowWindow(Hwnd_.Get(), SW_SHOWNORMAL);
  return true;
}

// A child window of the ATL host's class, whose text is the ProgID, creates the control, sites
// it and activates it in place; its control then answers the second interface.
bool THostWindow::SiteControl(const wchar_t* progId, std::wstring& failure) {
  ProgId_ = progId;
  const TAtl& atl = Atl();
  // The test order protects the calls: the pointers are checked before Init runs, and Init has to
  // succeed before a window of class "AtlAxWin" can be created.
  if (!atl.Init || !atl.GetControl || !atl.Init()) {
    failure = L"the ATL host (atl.dll, AtlAxWinInit) is not available";
    return false;
  }
  ControlSite_ = CreateWindowExW(0, L"AtlAxWin", progId, WS_CHILD | WS_VISIBLE, 0, 0, 32, 32,
                                 Hwnd_.Get(), nullptr, GetModuleHandleW(nullptr), nullptr);
  TComPtr<IUnknown> control;
  // The host window can exist although its control does not, so the control is asked for and
  // tested separately.
  if (!ControlSite_ || FAILED(atl.GetControl(ControlSite_, control.Receive())) || !control) {
    failure = std::wstring(L"the ATL host could not create ") + progId +
              L" (regsvr32 TavGPSReceiverAXControl.ocx)";
    return false;
  }
  // Gps_ gets a reference of its own from QueryInterface; the local IUnknown is released on
  // return.
  if (FAILED(control->QueryInterface(IID_ITavGPSReceiverAX2, Gps_.ReceiveVoid())) || !Gps_) {
    failure = std::wstring(progId) + L" does not answer ITavGPSReceiverAX2";
    return false;
  }
  return true;
}

// Column widths and line height from the font, the window's size from them.
void THostWindow::Measure() {
  TClientDC client(Hwnd_.Get());
  const HDC screen = client.Get();
  {
    // The inner scope puts the old font back before the DC is released.
    TSelected font(screen, Font_.Get());
    TEXTMETRICW tm = {};
    GetTextMetricsW(screen, &tm);
    LineHeight_ = static_cast<int>(tm.tmHeight + tm.tmExternalLeading + 4);
    Margin_ = std::max(8, static_cast<int>(tm.tmAveCharWidth * 2));
    NameWidth_ = 0;
    // The names are the same with or without a fix, so the width found here stays valid when the
    // readings change.
    for (const TLabel& label : FixLabels(Readings_)) {
      NameWidth_ = std::max(NameWidth_, static_cast<int>(Extent(screen, label.Name).cx));
    }
    NameWidth_ += static_cast<int>(tm.tmAveCharWidth * 3);
    int valueWidth = 0;
    for (const wchar_t* widest : WidestValues) {
      valueWidth = std::max(valueWidth, static_cast<int>(Extent(screen, widest).cx));
    }
    const int rows = static_cast<int>(FixLabels(Readings_).size());
    // The sky is a square as high as the label rows but at least 300 pixels: twelve rows of 20
    // make 240 and give 300, while rows of 30 give 360.
    const int sky = std::max(rows * LineHeight_, 300);
    const int labelsRight = Margin_ + NameWidth_ + valueWidth;
    // The areas are stacked in client coordinates. With a margin of 8 and a line height of 20, the
    // status area runs from 8 to 32, the labels from 36 to 276, a 300 pixel sky from 36 to 336,
    // and the legend starts at 340.
    StatusArea_ = {Margin_, Margin_, labelsRight + Margin_ + sky, Margin_ + LineHeight_ + 4};
    LabelArea_ = {Margin_, StatusArea_.bottom + Margin_ / 2, labelsRight,
                  StatusArea_.bottom + Margin_ / 2 + rows * LineHeight_};
    NameArea_ = {LabelArea_.left, LabelArea_.top, LabelArea_.left + NameWidth_, LabelArea_.bottom};
    SkyArea_ = {labelsRight + Margin_, LabelArea_.top, labelsRight + Margin_ + sky,
                LabelArea_.top + sky};
    LegendArea_ = {SkyArea_.left, SkyArea_.bottom + 4, SkyArea_.right,
                   SkyArea_.bottom + 4 + SkyLegendRows * LineHeight_};
  }
}

// Lays out the bottom row and then fits the window around it. It reads the areas that Measure
// computed, so it has to run after it.
void THostWindow::Place() {
  SIZE about = {}, waypoint = {};
  {
    TClientDC screen(Hwnd_.Get());
    TSelected font(screen.Get(), Font_.Get());
    about = Extent(screen.Get(), L"About...");
    waypoint = Extent(screen.Get(), L"Upload position as waypoint");
  }
  const int height = LineHeight_ + 8;
  // The row goes below whichever column reaches further down, the labels or the sky with its
  // legend.
  const int top = std::max(LabelArea_.bottom, LegendArea_.bottom) + Margin_;
  const int aboutWidth = std::max(75, static_cast<int>(about.cx + 24));
  SetWindowPos(AboutButton_, nullptr, Margin_, top, aboutWidth, height, SWP_NOZORDER);
  const int waypointLeft = Margin_ + aboutWidth + Margin_ / 2;
  const int waypointWidth = static_cast<int>(waypoint.cx + 24);
  SetWindowPos(WaypointButton_, nullptr, waypointLeft, top, waypointWidth, height, SWP_NOZORDER);
  // The control at the row's right end: what a form shows of it (its face).
  ControlArea_ = {StatusArea_.right - 2 * height, top, StatusArea_.right, top + height};
  SetWindowPos(ControlSite_, nullptr, ControlArea_.left, ControlArea_.top,
               ControlArea_.right - ControlArea_.left, height, SWP_NOZORDER);
  // The client size is known here, but SetWindowPos takes the outer size. AdjustWindowRectEx moves
  // left and top below zero for the borders and caption, hence the subtractions.
  RECT frame = {0, 0, StatusArea_.right + Margin_, top + height + Margin_};
  AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(Hwnd_.Get(), GWL_STYLE)), FALSE,
                     static_cast<DWORD>(GetWindowLongPtrW(Hwnd_.Get(), GWL_EXSTYLE)));
  SetWindowPos(Hwnd_.Get(), nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER);
}

void THostWindow::OnEvent(DISPID id) {
  // One time stamp serves the status and Refresh alike, so data that has just arrived counts as
  // zero milliseconds old.
  const std::uint64_t now = GetTickCount64();
  // The status has to change before Refresh asks it whether data is being received.
  if (id == OnReceiveId) Status_.Received(now);
  if (id == OnDisconnectId) Status_.Disconnected();
  ReadFix(Gps_.Get(), Readings_);
  // The sky changes with a GSV cycle (OnSatellitesReceive) and its used flags with GSA, which
  // only OnReceive follows.
  if (id == OnReceiveId || id == OnSatellitesReceiveId) Readings_.Sky = ReadSatellites(Gps_.Get());
  if (id == OnSatellitesReceiveId) {
    LONG inView = 0;
    Gps_->GetSatellitesInViewCount(&inView);
    std::printf("  sky: %ld satellites in view%s\n", static_cast<long>(inView),
                Utf8(TalkerCounts(Readings_.Sky)).c_str());
    // Stdout is buffered when it is redirected, so the flush makes the line appear at once.
    std::fflush(stdout);
  }
  Refresh(now);
}

// A fix is the receiver's own only while its data keep coming; otherwise the window says how
// old the last one is.
void THostWindow::Refresh(std::uint64_t now) {
  Readings_.FixCurrent = Readings_.Quality > 0 && Status_.Receiving(now);
  if (Readings_.FixCurrent) {
    LastFixAt_ = now;
    AnyFix_ = true;
  }
  // Whole seconds, rounded down: 2999 ms gives 2. The -1 means no fix so far, which FixLabels
  // shows as "no fix" without an age.
  Readings_.LastFixAgeS = AnyFix_ ? static_cast<long>((now - LastFixAt_) / 1000) : -1;
  // No erase is requested because Paint fills the whole client area. The handle is empty once the
  // window has been destroyed.
  if (Hwnd_) InvalidateRect(Hwnd_.Get(), nullptr, FALSE);
}

void THostWindow::UploadWaypoint(const std::wstring& name, double latitude, double longitude) {
  // The temporary string lives until the end of this statement, so its BSTR stays valid throughout
  // the call.
  const HRESULT hr = Gps_->UploadWaypoint(TBstr::FromWide(name).Get(), latitude, longitude);
  if (SUCCEEDED(hr)) {
    std::printf("UploadWaypoint %s %s %s: sent\n", Utf8(name).c_str(),
                Utf8(LatitudeText(latitude)).c_str(), Utf8(LongitudeText(longitude)).c_str());
  } else {
    // The error description belongs to the thread and can be replaced by a later COM call, so it
    // is fetched right after the failure.
    std::printf("UploadWaypoint failed, 0x%08lX: %s\n", static_cast<unsigned long>(hr),
                Utf8(ErrorInfoText()).c_str());
  }
  std::fflush(stdout);
}

std::wstring THostWindow::AboutText() const {
  double version = 0;
  // Without a control the version stays 0 and prints as 0.00.
  if (Gps_) Gps_->get_Version(&version);
  // In wide formatting %ls means a wide string on any runtime, whereas the meaning of %s varies.
  return Format(L"TavGPSReceiverAX sample host\n\nControl version %.2f\n%ls\n"
                L"sited by the system's ATL host (AtlAxWin)",
                version, ProgId_.c_str());
}

// Opens the host's About box through the same command as the button, which blocks in MessageBoxW.
// Meanwhile OnAboutTimer reads, pictures and dismisses the box, so AboutShown_ is filled when
// Command returns. The result is one line with '|' for line breaks, or empty if the box was not
// found in time.
std::wstring THostWindow::CaptureAbout(const std::wstring& path) {
  AboutCapturePath_ = path;
  AboutShown_.clear();
  AboutTries_ = 0;
  // The message box's own loop dispatches this window's timer while the box is open.
  SetTimer(Hwnd_.Get(), AboutTimer, 200, nullptr);
  Command(AboutButtonId);
  // Needed when the box was closed before a tick found it; otherwise the timer is already gone and
  // the call does nothing.
  KillTimer(Hwnd_.Get(), AboutTimer);
  std::wstring shown = AboutShown_;
  std::replace(shown.begin(), shown.end(), L'\n', L'|');
  return shown;
}

void THostWindow::OnAboutTimer() {
  // MessageBoxW gives out no window handle, so the box is looked up by its exact title.
  HWND box = FindWindowW(nullptr, AboutTitle);
  if (!box || !IsWindowVisible(box)) {
    if (++AboutTries_ < 50) return;  // ten seconds: showing a window under Xvfb takes two
    std::printf("the About box did not appear\n");
    KillTimer(Hwnd_.Get(), AboutTimer);
    return;
  }
  // Stopped before the capture, so that a later tick cannot repeat it.
  KillTimer(Hwnd_.Get(), AboutTimer);
  wchar_t text[512] = {};
  GetDlgItemTextW(box, MessageBoxTextId, text, 512);
  AboutShown_ = text;
  if (!SaveWindowBitmap(box, AboutCapturePath_)) {
    std::printf("cannot write the About box's picture %s\n", Utf8(AboutCapturePath_).c_str());
  }
  // A yes/no box has no Cancel, so it is closed with No, which also keeps the control's own box
  // from opening. Posting lets this handler return before the box goes away.
  PostMessageW(box, WM_COMMAND, IDNO, 0);
}

void THostWindow::Command(int id) {
  if (id == AboutButtonId) {
    // The control's own About box (AboutBox, DISPID -552) names it without a version: the
    // host's gives the version, and offers the control's.
    const std::wstring text = AboutText() + L"\n\nShow the control's own About box?";
    // Blocks until the box is answered, but its message loop still dispatches this window's timers
    // and painting.
    if (MessageBoxW(Hwnd_.Get(), text.c_str(), AboutTitle,
                    MB_YESNO | MB_ICONINFORMATION) == IDYES) {
      Gps_->AboutBox();
    }
  } else if (id == WaypointButtonId) {
    // The coordinates come from the cache and may outlast the fix, so an old position is not
    // uploaded.
    if (!Readings_.FixCurrent) {
      std::printf("UploadWaypoint: no fix, nothing to upload\n");
      std::fflush(stdout);
      return;
    }
    UploadWaypoint(L"HERE", Readings_.Latitude, Readings_.Longitude);
  }
}

// Gives the window's content as text, including the rectangles in client coordinates, so that the
// layout can be checked without a picture.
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
  std::wstring about = AboutText();
  std::replace(about.begin(), about.end(), L'\n', L'|');
  lines.push_back(L"About: " + about);
  // The control's own window inside the ATL host's: the control is in place.
  const bool inPlace = ControlSite_ && GetWindow(ControlSite_, GW_CHILD);
  lines.push_back(std::wstring(L"Control: ") +
                  (inPlace ? L"in place in the window" : L"sited, not in place"));
  std::wstring names;
  // These rectangles date from the last Paint, so call Repaint first if they have to match the
  // current sky.
  for (const RECT& r : SkyLabels_) names += RectText(r) + L"; ";
  lines.push_back(L"Sky labels: " + names);
  lines.push_back(L"Status area: " + RectText(StatusArea_));
  lines.push_back(L"Label area: " + RectText(LabelArea_));
  lines.push_back(L"Name area: " + RectText(NameArea_));
  lines.push_back(L"Control area: " + RectText(ControlArea_));
  lines.push_back(L"Sky area: " + RectText(SkyArea_));
  lines.push_back(L"Legend area: " + RectText(LegendArea_));
  return lines;
}

void THostWindow::Repaint() {
  // RDW_UPDATENOW has WM_PAINT handled before the call returns, so what Paint records is up to
  // date afterwards.
  if (Hwnd_) RedrawWindow(Hwnd_.Get(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void THostWindow::Paint(HDC dc) {
  RECT client;
  GetClientRect(Hwnd_.Get(), &client);
  // WM_ERASEBKGND clears nothing, and a new off-screen bitmap has no defined background, so the
  // fill comes first.
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  SetBkMode(dc, TRANSPARENT);
  TSelected font(dc, Font_.Get());
  const ULONGLONG now = GetTickCount64();
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  {
    // The status line: green while receiving, red otherwise.
    const COLORREF tint = Status_.Receiving(now) ? RGB(225, 245, 225) : RGB(250, 225, 220);
    TUniqueGdiObject brush(CreateSolidBrush(tint));
    FillRect(dc, &StatusArea_, static_cast<HBRUSH>(brush.Get()));
    // When this scope ends the normal font is selected again, which the label rows below rely on.
    TSelected bold(dc, BoldFont_.Get());
    RECT text = StatusArea_;
    text.left += 6;
    const std::wstring status = Status_.Text(now);
    // DT_NOPREFIX keeps an ampersand in a port name or reason as a character instead of an
    // underline mark, and a text that is too long ends in an ellipsis.
    DrawTextW(dc, status.c_str(), static_cast<int>(status.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  int y = LabelArea_.top;
  for (const TLabel& label : FixLabels(Readings_)) {
    SetTextColor(dc, NameColour());
    TextOutW(dc, LabelArea_.left, y, label.Name.c_str(), static_cast<int>(label.Name.size()));
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    TextOutW(dc, LabelArea_.left + NameWidth_, y, label.Value.c_str(),
             static_cast<int>(label.Value.size()));
    y += LineHeight_;
  }
  // The rectangles that DrawSky returns are kept for LabelLines.
  SkyLabels_ = DrawSky(dc, SkyArea_, Readings_.Sky);
  DrawSkyLegend(dc, LegendArea_, LineHeight_);
}

LRESULT CALLBACK THostWindow::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
    // Stores the object that Create passed. Some messages arrive before this one, so self can be
    // null below and is tested before use.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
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
        // If the off-screen DC or bitmap cannot be made, the window is painted directly, which may
        // flicker but still shows the content.
        if (memory && bitmap) {
          // Deselected at the end of this block, before the bitmap's owner deletes it; GDI does
          // not delete a bitmap that is selected into a DC.
          TSelected selected(memory.Get(), bitmap.Get());
          self->Paint(memory.Get());
          BitBlt(dc, 0, 0, client.right, client.bottom, memory.Get(), 0, 0, SRCCOPY);
        } else {
          self->Paint(dc);
        }
        EndPaint(hwnd, &ps);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // Claims the background as erased, which avoids a flash before the buffered picture is
      // copied.
      return 1;
    case WM_TIMER:
      if (self && wParam == AboutTimer) {
        self->OnAboutTimer();
        return 0;
      }
      if (self && wParam == StatusTimer) {
        self->Refresh(GetTickCount64());  // the silence and the fix's age go on counting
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
      // Ends the thread's message loop once the window is gone.
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}
