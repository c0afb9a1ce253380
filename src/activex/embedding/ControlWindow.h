#pragma once
// The control's own window while it is active in place: a child of the container's window, on
// the container's thread, that paints the button face and nothing else.
#include <windows.h>

#include "base/Win32Handles.h"

class TControlWindow {
 public:
  TControlWindow() = default;
  ~TControlWindow() { Destroy(); }
  TControlWindow(const TControlWindow&) = delete;
  TControlWindow& operator=(const TControlWindow&) = delete;

  // Creates the window as a child of parent, in parent's client coordinates. False, with the
  // thread's last error set, when it cannot be created.
  bool Create(HWND parent, const RECT& rect, bool visible, bool enabled);
  void Destroy();
  // The window, or null once it is gone, also when its parent took it down.
  HWND Get() const { return window_.Get(); }

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  tavgps::TUniqueWindow window_;
};

// Fills rect with the control's background.
void PaintControlBackground(HDC dc, const RECT& rect);
