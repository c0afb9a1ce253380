/*
 * Repaints the window, copies its client area into a 24-bit memory bitmap and writes that as a
 * BMP: file header, info header, pixel rows. The file is created only after the copy has
 * succeeded, so an earlier failure leaves an existing file untouched.
 */
#include "host/Screenshot.h"

#include "host/GdiScopes.h"
#include "host/Owners.h"

namespace {

bool Write(HANDLE file, const void* data, DWORD size) {
  DWORD written = 0;
  return WriteFile(file, data, size, &written, nullptr) && written == size;
}

}  // namespace

bool SaveWindowBitmap(HWND window, const std::wstring& path) {
  RedrawWindow(window, nullptr, nullptr,
               RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_ERASE);
  RECT r;
  if (!GetClientRect(window, &r)) return false;
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  TClientDC source(window);
  if (!source.Get() || w <= 0 || h <= 0) return false;
  TUniqueDC memory(CreateCompatibleDC(source.Get()));
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;  // bottom-up, as BMP files are
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  TUniqueGdiObject bitmap(
      CreateDIBSection(source.Get(), &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!memory || !bitmap || !bits) return false;
  const HGDIOBJ old = SelectObject(memory.Get(), bitmap.Get());
  const bool copied = BitBlt(memory.Get(), 0, 0, w, h, source.Get(), 0, 0, SRCCOPY) != FALSE;
  // GDI may batch its calls; the flush makes the copy complete before the pixels are read straight
  // from memory.
  GdiFlush();
  // A bitmap cannot be deleted while selected, and this one is destroyed before its DC.
  SelectObject(memory.Get(), old);
  if (!copied) return false;
  // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, stored as 16.
  const DWORD rowBytes = (static_cast<DWORD>(w) * 3 + 3) & ~3u;
  const DWORD size = rowBytes * static_cast<DWORD>(h);
  BITMAPFILEHEADER header = {};
  header.bfType = 0x4D42;  // "BM"
  header.bfOffBits = sizeof header + sizeof info.bmiHeader;
  header.bfSize = header.bfOffBits + size;
  TUniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  return file && Write(file.Get(), &header, sizeof header) &&
         Write(file.Get(), &info.bmiHeader, sizeof info.bmiHeader) &&
         Write(file.Get(), bits, size);
}
