#pragma once
// The sample host's window: the live fix on the left, the sky view on the right, and buttons for
// the About box and for uploading the current position as a waypoint.
#include <windows.h>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "host/FixPanel.h"
#include "host/SkyView.h"

class THostWindow {
 public:
  explicit THostWindow(ITavGPSReceiverAX* gps);
  ~THostWindow();
  THostWindow(const THostWindow&) = delete;
  THostWindow& operator=(const THostWindow&) = delete;

  bool Create();
  HWND Handle() const { return hwnd_; }
  // After each event: new raw data feeds the sky view, and the panel is read again.
  void OnEvent(DISPID id);
  // Uploads the current position as waypoint name and prints the outcome.
  void UploadWaypoint(const wchar_t* name, double latitude, double longitude);

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Paint();
  void Command(int id);

  ITavGPSReceiverAX* gps_;
  HWND hwnd_ = nullptr;
  TFixLines fix_;
  TSkyCollector sky_;
  bool chunkFed_ = false;
};
