#include "activex/about/AboutBox.h"

#include "activex/module/ServerModule.h"
#include "base/Win32Handles.h"

namespace {

// Pixel geometry of the box, designed at 96 dpi.
constexpr int ClientWidth = 267;
constexpr int ClientHeight = 111;
struct TPlacement {
  int id, x, y, width, height;
};
constexpr TPlacement Placements[] = {
    {IDC_ABOUT_CTLIMAGE, 48, 16, 23, 25},
    {IDC_ABOUT_NAMELBL, 80, 16, 135, 16},
    {IDOK, 96, 80, 75, 25},
};
constexpr int GlyphSize = 24;

using tavgps::TUniqueDC;
using TGdiObject = tavgps::TUniqueGdiObject;

// What the open box owns; freed when DialogBoxParam returns, however it ended.
struct TAboutState {
  TGdiObject Glyph;
  TGdiObject NameFont;
};

// The label's font: bold, 13-pixel characters, the system's default face and character set.
TGdiObject MakeNameFont() {
  LOGFONTW lf = {};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfHeight = -13;
  lf.lfWidth = 0;
  lf.lfWeight = FW_BOLD;
  lf.lfCharSet = DEFAULT_CHARSET;
  return TGdiObject(CreateFontIndirectW(&lf));
}

// The label's designed width fits its bold text in some faces but not in all (Wine's default
// face needs a pixel or two more): it grows to the text's measured extent, never shrinks.
void FitLabelToText(HWND box, HFONT font) {
  HWND label = GetDlgItem(box, IDC_ABOUT_NAMELBL);
  wchar_t text[64] = {};
  const int length = GetWindowTextW(label, text, 64);
  HDC dc = GetDC(label);
  if (!dc) return;
  const HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE extent = {};
  GetTextExtentPoint32W(dc, text, length, &extent);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  RECT r;
  GetWindowRect(label, &r);
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  constexpr int Margin = 2;  // room for the last letter's overhang
  const int wanted = static_cast<int>(extent.cx) + Margin;
  if (wanted > width || extent.cy > height) {
    SetWindowPos(label, nullptr, 0, 0, wanted > width ? wanted : width,
                 extent.cy > height ? static_cast<int>(extent.cy) : height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void Layout(HWND box) {
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE));
  const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE));
  RECT frame = {0, 0, ClientWidth, ClientHeight};
  AdjustWindowRectEx(&frame, style, FALSE, exStyle);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  SetWindowPos(box, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  for (const TPlacement& p : Placements) {
    SetWindowPos(GetDlgItem(box, p.id), nullptr, p.x, p.y, p.width, p.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

// A flat button face with the glyph centred; its bottom-left pixel is the transparent colour.
void DrawGlyph(const DRAWITEMSTRUCT& item, HBITMAP glyph) {
  FillRect(item.hDC, &item.rcItem, GetSysColorBrush(COLOR_BTNFACE));
  if (!glyph) return;
  TUniqueDC source(CreateCompatibleDC(item.hDC));
  if (!source) return;
  const HGDIOBJ old = SelectObject(source.Get(), glyph);
  const COLORREF transparent = GetPixel(source.Get(), 0, GlyphSize - 1);
  const int x = item.rcItem.left + (item.rcItem.right - item.rcItem.left - GlyphSize) / 2;
  const int y = item.rcItem.top + (item.rcItem.bottom - item.rcItem.top - GlyphSize) / 2;
  GdiTransparentBlt(item.hDC, x, y, GlyphSize, GlyphSize, source.Get(), 0, 0, GlyphSize,
                    GlyphSize, transparent);
  SelectObject(source.Get(), old);
}

INT_PTR CALLBACK AboutProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<TAboutState*>(GetWindowLongPtrW(box, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      SetWindowLongPtrW(box, DWLP_USER, lParam);
      state = reinterpret_cast<TAboutState*>(lParam);
      state->Glyph = TGdiObject(LoadImageW(Module().Handle(), L"TTAVGPSRECEIVER", IMAGE_BITMAP, 0,
                                           0, LR_CREATEDIBSECTION));
      state->NameFont = MakeNameFont();
      if (state->NameFont) {
        SendDlgItemMessageW(box, IDC_ABOUT_NAMELBL, WM_SETFONT,
                            reinterpret_cast<WPARAM>(state->NameFont.Get()), FALSE);
      }
      Layout(box);
      FitLabelToText(box, static_cast<HFONT>(state->NameFont.Get()));
      return TRUE;  // focus to the first tab stop, the OK button
    }
    case WM_DRAWITEM:
      if (wParam == IDC_ABOUT_CTLIMAGE && state) {
        DrawGlyph(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam),
                  static_cast<HBITMAP>(state->Glyph.Get()));
        return TRUE;
      }
      return FALSE;
    case WM_COMMAND:
      // OK is both the default and the cancel button: Enter and Escape end the box as OK does.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDOK);
        return TRUE;
      }
      return FALSE;
    case WM_CLOSE:
      EndDialog(box, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HRESULT ShowAboutBox(HWND owner) {
  TAboutState state;
  const INT_PTR result =
      DialogBoxParamW(Module().Handle(), L"TTAVGPSRECEIVERAXABOUT", owner, AboutProc,
                      reinterpret_cast<LPARAM>(&state));
  if (result == -1 || result == 0) {
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
  }
  return S_OK;
}
