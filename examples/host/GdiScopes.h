#pragma once
// Scoped GDI state the host borrows rather than owns: a window's DC, and an object selected
// into a DC until the scope ends.
#include <windows.h>

class TClientDC {
 public:
  explicit TClientDC(HWND window) : Window_(window), Dc_(GetDC(window)) {}
  ~TClientDC() {
    if (Dc_) ReleaseDC(Window_, Dc_);
  }
  TClientDC(const TClientDC&) = delete;
  TClientDC& operator=(const TClientDC&) = delete;
  HDC Get() const { return Dc_; }

 private:
  HWND Window_;
  HDC Dc_;
};

class TSelected {
 public:
  TSelected(HDC dc, HGDIOBJ object) : Dc_(dc), Old_(SelectObject(dc, object)) {}
  ~TSelected() { SelectObject(Dc_, Old_); }
  TSelected(const TSelected&) = delete;
  TSelected& operator=(const TSelected&) = delete;

 private:
  HDC Dc_;
  HGDIOBJ Old_;
};
