#pragma once
// The sample host's window: the port's status on top, the labelled fix and the navigation on
// the left, the sky view and its legend on the right, and buttons for the About box and for
// uploading the current position as a waypoint. Laid out from the system's message font.
#include <windows.h>

#include <string>
#include <vector>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "base/Win32Handles.h"
#include "host/ConnectionStatus.h"
#include "host/FixLabels.h"
#include "host/Readings.h"

class THostWindow {
 public:
  explicit THostWindow(ITavGPSReceiverAX2* gps);
  ~THostWindow();
  THostWindow(const THostWindow&) = delete;
  THostWindow& operator=(const THostWindow&) = delete;

  bool Create();
  HWND Handle() const { return Hwnd_.Get(); }
  TConnectionStatus& Status() { return Status_; }
  // After each event: the status, the fix and the sky are read again.
  void OnEvent(DISPID id);
  // Uploads the current position as waypoint name and prints the outcome.
  void UploadWaypoint(const std::wstring& name, double latitude, double longitude);
  // Everything the window shows as text, one "Name: value" line each, and where its areas are.
  std::vector<std::wstring> LabelLines() const;
  void Repaint();

 private:
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  void Measure();
  void Place();
  void Paint(HDC dc);
  void Command(int id);

  ITavGPSReceiverAX2* Gps_;
  tavgps::TUniqueWindow Hwnd_;
  tavgps::TUniqueGdiObject Font_;
  tavgps::TUniqueGdiObject BoldFont_;
  TConnectionStatus Status_;
  TReadings Readings_;
  // Layout, in client pixels.
  int LineHeight_ = 16, NameWidth_ = 80, Margin_ = 12;
  RECT StatusArea_ = {}, LabelArea_ = {}, SkyArea_ = {}, LegendArea_ = {};
  HWND AboutButton_ = nullptr, WaypointButton_ = nullptr;  // children: go with the window
};
