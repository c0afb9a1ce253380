// The About box under a virtual display: its pixel layout, the four ways it closes, the poll
// timer that keeps delivering while it is open, and one screenshot kept in the build tree's
// artefacts.
#include "activex/about/AboutBox.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "activex/support/AutomationHarness.h"
#include "activex/support/EmbeddingSite.h"
#include "activex/support/HResultAssertions.h"

namespace {

std::string Text(const RECT& r) {
  // Gives position and size rather than two corners: a RECT of 48,16,71,41 becomes "48,16 23x25".
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

RECT InClient(HWND box, HWND child) {
  RECT r;
  GetWindowRect(child, &r);
  // A RECT is laid out as two POINTs, so a count of 2 converts both corners in one call.
  MapWindowPoints(HWND_DESKTOP, box, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// What the box looked like while it was open.
struct TSeen {
  bool Found = false;
  std::string Client, Image, Label, Ok, LabelText;
  // 99 lies outside the one-pixel tolerance of ExpectLayout, so an offset that was not measured
  // cannot pass as centred.
  int CentreOffsetX = 99, CentreOffsetY = 99;
  LONG LabelWeight = 0, LabelHeight = 0;
  // The label's text measured in its own font, and the room its client area gives it.
  LONG LabelTextWidth = 0, LabelTextHeight = 0, LabelClientWidth = 0, LabelClientHeight = 0;
  RECT LabelRect = {};
  bool OkIsDefault = false, OkIsFirstTabStop = false;
};

// Copies everything into plain values while the windows exist, because ExpectLayout runs after the
// box has closed and its handles are gone.
TSeen Inspect(HWND box) {
  TSeen s;
  s.Found = true;
  RECT client;
  GetClientRect(box, &client);
  s.Client = Text(client);
  RECT frame;
  GetWindowRect(box, &frame);
  s.CentreOffsetX = (frame.left + frame.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2;
  s.CentreOffsetY = (frame.top + frame.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2;
  HWND image = GetDlgItem(box, IDC_ABOUT_CTLIMAGE);
  HWND label = GetDlgItem(box, IDC_ABOUT_NAMELBL);
  HWND ok = GetDlgItem(box, IDOK);
  s.Image = Text(InClient(box, image));
  s.Label = Text(InClient(box, label));
  s.Ok = Text(InClient(box, ok));
  wchar_t text[64] = {};
  GetWindowTextW(label, text, 64);
  for (const wchar_t* p = text; *p; ++p) s.LabelText += static_cast<char>(*p);
  LOGFONTW font = {};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)), sizeof font, &font);
  s.LabelWeight = font.lfWeight;
  s.LabelHeight = font.lfHeight;
  s.LabelRect = InClient(box, label);
  HDC dc = GetDC(label);
  // A fresh DC measures with its default font, so the label's own font has to be selected first;
  // the old one goes back before the DC is released.
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &extent);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  s.LabelTextWidth = extent.cx;
  s.LabelTextHeight = extent.cy;
  RECT labelClient;
  GetClientRect(label, &labelClient);
  // A client rectangle starts at 0,0, so right and bottom are the width and height.
  s.LabelClientWidth = labelClient.right;
  s.LabelClientHeight = labelClient.bottom;
  // The low four bits of a button's style hold its type.
  s.OkIsDefault = (GetWindowLongW(ok, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
  // With no starting control and a forward search, the dialog manager returns the first tab stop.
  s.OkIsFirstTabStop = GetNextDlgTabItem(box, nullptr, FALSE) == ok;
  return s;
}

// The window as it shows on the display, into a 24-bit bitmap file. (Wine's PrintWindow gives
// the background without the child controls, so the pixels are copied from the window's DC.)
// The 32-bit tree is tested in two prefixes side by side (its own and WOW64's): each prefix but
// the tree's own 32-bit one keeps its screenshot in a folder of its own, where
// KeepScreenshot.sh looks for it, so that one suite never checks the other's picture.
std::string ScreenshotPath() {
  std::string folder = TAVGPS_ARTIFACTS_DIR;
  if (const char* prefix = std::getenv("WINEPREFIX")) {
    const std::string path = prefix;
    const std::string name = path.substr(path.find_last_of("/\\") + 1);
    if (!name.empty() && name != "wineprefix") {
      folder += "/" + name;
      CreateDirectoryA(folder.c_str(), nullptr);
    }
  }
  return folder + "/about-box.bmp";
}

// The window as it shows on the display, into a 24-bit bitmap file. (Wine's PrintWindow gives
// the background without the child controls, so the pixels are copied from the window's DC.)
bool Screenshot(HWND window, const char* path) {
  // RDW_UPDATENOW paints before the call returns, so the copy below does not pick up stale
  // content.
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME | RDW_ERASE);
  RECT r;
  GetWindowRect(window, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A positive height gives bottom-up rows, the order a bitmap file uses, so the bits can be
  // written unchanged.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HDC windowDc = GetWindowDC(window);
  const bool printed = BitBlt(dc, 0, 0, w, h, windowDc, 0, 0, SRCCOPY) != FALSE;
  ReleaseDC(window, windowDc);
  // GDI may batch drawing calls; the flush completes the copy before bits is read directly.
  GdiFlush();
  // Bitmap rows are padded to a multiple of four bytes: 267 pixels need 801 bytes and take 804.
  const DWORD rowBytes = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  const DWORD size = rowBytes * static_cast<DWORD>(h);
  BITMAPFILEHEADER file = {};
  // Stored little-endian, this is the "BM" signature.
  file.bfType = 0x4D42;
  // A 24-bit bitmap has no palette here, so the pixels follow the two headers directly.
  file.bfOffBits = sizeof file + sizeof info.bmiHeader;
  file.bfSize = file.bfOffBits + size;
  bool written = false;
  if (FILE* f = std::fopen(path, "wb")) {
    written = std::fwrite(&file, sizeof file, 1, f) == 1 &&
              std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
              std::fwrite(bits, size, 1, f) == 1;
    std::fclose(f);
  }
  // A bitmap must be deselected from its DC before it can be deleted.
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return printed && written;
}

// Drives the open box from a timer of the thread that shows it, inside the box's modal loop.
struct TBoxDriver {
  std::function<void(HWND)> Close;
  std::function<bool()> ReadyToClose = [] { return true; };
  std::function<void(HWND)> OnFound = [](HWND) {};
  TSeen Seen;
  int Ticks = 0;
  // Set once Close has been called; the box itself may still be open.
  bool Closed = false;

  // A timer callback has no parameter for user data, so Tick finds its driver through this static
  // pointer. That allows one driver at a time.
  static TBoxDriver*& Current() {
    static TBoxDriver* current = nullptr;
    return current;
  }
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    TBoxDriver& d = *Current();
    ++d.Ticks;
    HWND box = FindWindowW(L"#32770", L"About");
    // FindWindowW searches the whole desktop; the thread check passes over an About dialog that
    // belongs to another program or thread.
    if (!box || GetWindowThreadProcessId(box, nullptr) != GetCurrentThreadId()) {
      if (d.Ticks > 200) PostQuitMessage(1);  // never appeared: give up rather than hang
      return;
    }
    // The layout is measured once, on the first tick that finds the box, and OnFound runs right
    // after it.
    if (!d.Seen.Found) {
      d.Seen = Inspect(box);
      d.OnFound(box);
    }
    if (d.Closed) {
      if (d.Ticks > 400) EndDialog(box, IDABORT);  // did not close: the test fails, not hangs
      return;
    }
    // After 200 ticks, about four seconds at 20 ms, the box is closed even if the condition was
    // not met, so the test ends with a failed expectation instead of hanging.
    if (d.ReadyToClose() || d.Ticks > 200) {
      d.Closed = true;
      d.Close(box);
    }
  }
};

HRESULT ShowWhileDriving(ITavGPSReceiverAX* control, TBoxDriver& driver) {
  // Must be set before the timer starts, because Tick dereferences it unchecked, and is cleared
  // only after the timer is killed.
  TBoxDriver::Current() = &driver;
  // A timer without a window calls Tick when its message is dispatched, which the modal loop
  // inside AboutBox does while the call below blocks.
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, &TBoxDriver::Tick);
  const HRESULT hr = control->AboutBox();
  KillTimer(nullptr, timer);
  TBoxDriver::Current() = nullptr;
  return hr;
}

void ExpectLayout(const TSeen& s, const char* how) {
  // Ends this helper when no box was found, so that an empty snapshot does not add a row of
  // misleading failures. The calling test goes on.
  ASSERT_TRUE(s.Found) << how << ": no window titled \"About\" appeared";
  EXPECT_EQ("0,0 267x111", s.Client) << how;
  EXPECT_LE(std::abs(s.CentreOffsetX), 1) << how;
  EXPECT_LE(std::abs(s.CentreOffsetY), 1) << how;
  EXPECT_EQ("48,16 23x25", s.Image) << how;
  // The designed 135 x 16 at 80,16, grown to its text where the face needs it.
  EXPECT_EQ(80, s.LabelRect.left) << how << ": " << s.Label;
  EXPECT_EQ(16, s.LabelRect.top) << how << ": " << s.Label;
  EXPECT_GE(s.LabelRect.right - s.LabelRect.left, 135) << how << ": " << s.Label;
  EXPECT_GE(s.LabelRect.bottom - s.LabelRect.top, 16) << how << ": " << s.Label;
  EXPECT_LE(s.LabelRect.right, 267) << how << ": the label stays inside the box, " << s.Label;
  EXPECT_LE(s.LabelTextWidth, s.LabelClientWidth)
      << how << ": \"" << s.LabelText << "\" is clipped by its label";
  EXPECT_LE(s.LabelTextHeight, s.LabelClientHeight) << how;
  EXPECT_EQ("96,80 75x25", s.Ok) << how;
  EXPECT_EQ("TavGPSReceiverAX", s.LabelText) << how;
  EXPECT_GE(s.LabelWeight, FW_BOLD) << how;
  // A negative font height is the character height in pixels without internal leading; a positive
  // one would be the cell height.
  EXPECT_EQ(-13, s.LabelHeight) << how;
  EXPECT_TRUE(s.OkIsDefault) << how;
  EXPECT_TRUE(s.OkIsFirstTabStop) << how;
}

class AboutBox : public ::testing::Test {
 protected:
  TComApartment apartment_;
  TAxModule module_;
};

TEST_F(AboutBox, LayoutAndEveryWayOfClosingIt) {
  TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
  ASSERT_TRUE(control);
  struct Way {
    const char* name;
    std::function<void(HWND)> close;
  };
  // The messages are posted, not sent, so that they pass through the modal loop; keys sent
  // straight to the button would miss the dialog's handling of Escape and Enter.
  const Way ways[] = {
      {"Escape", [](HWND box) {
         PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
       }},
      {"Enter", [](HWND box) {
         PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_RETURN, 0);
       }},
      {"OK button", [](HWND box) { PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0); }},
      {"close icon", [](HWND box) { PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0); }},
  };
  for (const Way& way : ways) {
    // A new driver for each way resets the tick count, the snapshot and the Closed flag.
    TBoxDriver driver;
    driver.Close = way.close;
    const HRESULT hr = ShowWhileDriving(control.Get(), driver);
    EXPECT_HR(S_OK, hr) << way.name << ": " << Hex(hr);
    // Tick ends the box by force after 400 ticks, so a lower count shows that the way itself
    // closed it.
    EXPECT_LT(driver.Ticks, 400) << way.name << " did not close the box";
    ExpectLayout(driver.Seen, way.name);
    EXPECT_FALSE(FindWindowW(L"#32770", L"About")) << way.name << ": the box is gone";
  }
}

TEST_F(AboutBox, PollTimerKeepsDeliveringWhileItIsOpen) {
  TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
  ASSERT_TRUE(control);
  TEventCounter events(DIID_ITavGPSReceiverAXEvents);
  TComPtr<IConnectionPointContainer> points;
  control->QueryInterface(IID_IConnectionPointContainer, points.ReceiveVoid());
  TComPtr<IConnectionPoint> point;
  ASSERT_HR(S_OK, points->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point.Receive()));
  DWORD cookie = 0;
  ASSERT_HR(S_OK, point->Advise(&events, &cookie));

  // COM8 is the control's end of a pseudo-terminal pair, COM9 the test's (EmbeddingUnderWine.sh).
  ASSERT_HR(S_OK, control->put_Port(static_cast<TxCommPort>(8)));
  ASSERT_HR(S_OK, control->put_Delay(50));
  HRESULT hr = control->Open();
  ASSERT_HR(S_OK, hr) << "COM8: " << Hex(hr);
  EXPECT_EQ(1, events.Count(209)) << "OnConnect";
  HANDLE receiver = CreateFileW(L"\\\\.\\COM9", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, receiver) << "COM9, error " << GetLastError();

  int receivedBeforeOpen = -1;
  TBoxDriver driver;
  driver.OnFound = [&](HWND box) {
    receivedBeforeOpen = events.Count(201);
    const char sentence[] = "$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n";
    DWORD written = 0;
    WriteFile(receiver, sentence, sizeof sentence - 1, &written, nullptr);
  };
  driver.ReadyToClose = [&] {
    return receivedBeforeOpen >= 0 && events.Count(201) > receivedBeforeOpen;
  };
  driver.Close = [](HWND box) {
    // By now the box has been shown and painted for a while.
    EXPECT_TRUE(Screenshot(box, ScreenshotPath().c_str())) << "screenshot";
    PostMessageW(GetDlgItem(box, IDOK), WM_KEYDOWN, VK_ESCAPE, 0);
  };
  hr = ShowWhileDriving(control.Get(), driver);
  EXPECT_HR(S_OK, hr);
  EXPECT_GT(events.Count(201), receivedBeforeOpen) << "OnReceive while the box was open";
  EXPECT_GE(events.Count(204), 1) << "OnAltitudeChange from the sentence";
  double altitude = 0;
  control->GetAltitude(&altitude);
  EXPECT_DOUBLE_EQ(545.4, altitude);
  ExpectLayout(driver.Seen, "with a live port");

  CloseHandle(receiver);
  EXPECT_HR(S_OK, control->Close());
  EXPECT_EQ(1, events.Count(210)) << "OnDisconnect";
  point->Unadvise(cookie);
}

TEST_F(AboutBox, ModuleCarriesBothPicturesAndTheDialog) {
  struct Row {
    const wchar_t* name;
    LONG width, height;
    WORD bits;
  };
  const Row rows[] = {
      {MAKEINTRESOURCEW(1), 16, 15, 4},  // the toolbox picture, 16 colours
      {L"TTAVGPSRECEIVER", 24, 24, 8},   // the component's picture and the box's glyph
  };
  for (const Row& row : rows) {
    HRSRC found = FindResourceW(module_.Handle(), row.name, MAKEINTRESOURCEW(2));  // RT_BITMAP
    ASSERT_TRUE(found) << "bitmap " << (IS_INTRESOURCE(row.name) ? "1" : "TTAVGPSRECEIVER");
    // A bitmap resource has no file header: it starts with the info header, followed by the
    // palette and the pixels.
    const auto* header =
        static_cast<const BITMAPINFOHEADER*>(LockResource(LoadResource(module_.Handle(), found)));
    ASSERT_TRUE(header);
    EXPECT_EQ(row.width, header->biWidth);
    EXPECT_EQ(row.height, header->biHeight);
    EXPECT_EQ(row.bits, header->biBitCount);
    // The bottom-left pixel is the transparent colour: the button face's silver.
    const auto* palette = reinterpret_cast<const RGBQUAD*>(header + 1);
    // Zero colours used means a full palette: 16 entries at 4 bits, 256 at 8.
    const DWORD colours = header->biClrUsed ? header->biClrUsed : 1u << row.bits;
    // The rows are stored bottom-up, so the first pixel byte belongs to the bottom-left corner.
    const auto* pixels = reinterpret_cast<const BYTE*>(palette + colours);
    // At 4 bits a byte holds two pixels, the left one in the high half.
    const BYTE index = row.bits == 8 ? pixels[0] : static_cast<BYTE>(pixels[0] >> 4);
    EXPECT_EQ(192, palette[index].rgbRed);
    EXPECT_EQ(192, palette[index].rgbGreen);
    EXPECT_EQ(192, palette[index].rgbBlue);
  }
  EXPECT_TRUE(FindResourceW(module_.Handle(), L"TTAVGPSRECEIVERAXABOUT", MAKEINTRESOURCEW(5)))
      << "dialog TTAVGPSRECEIVERAXABOUT";  // RT_DIALOG
}

}  // namespace
