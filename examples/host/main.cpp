// TavGPSHost: a sample host for the TavGPSReceiverAX control. It sites the control in its window
// through the system's ATL host, connects to its events (printing each to standard output),
// opens a port and shows the port's status, the live fix (or that there is none, and since when)
// and the satellites in view until its window is closed or --seconds have passed. It uses the
// control only through the header made from its type library. Usage: see HostUsage.
#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <shellapi.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TavGPSReceiverAXControl_TLB.h"
#include "host/ErrorText.h"
#include "host/EventPrinter.h"
#include "host/HostOptions.h"
#include "host/HostWindow.h"
#include "host/LabelDump.h"
#include "host/Owners.h"
#include "host/Screenshot.h"
#include "host/UnitText.h"

namespace {

constexpr wchar_t ProgID[] = L"TavGPSReceiverAXControl.TavGPSReceiverAX";
constexpr UINT_PTR EndTimer = 1;

class TOleSession {
 public:
  TOleSession() : hr_(OleInitialize(nullptr)) {}
  ~TOleSession() {
    if (SUCCEEDED(hr_)) OleUninitialize();
  }
  TOleSession(const TOleSession&) = delete;
  TOleSession& operator=(const TOleSession&) = delete;
  HRESULT Status() const { return hr_; }

 private:
  HRESULT hr_;
};

std::vector<std::wstring> Arguments() {
  int count = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &count);
  const TUniqueLocalMemory owner(reinterpret_cast<HLOCAL>(argv));
  std::vector<std::wstring> arguments;
  for (int i = 1; argv && i < count; ++i) arguments.emplace_back(argv[i]);
  return arguments;
}

// Opens the port the options name; the window's status tells how that went.
bool OpenPort(ITavGPSReceiverAX2* gps, const THostOptions& options, THostWindow& window) {
  TxCommPort port = spNone;
  gps->StringToCommPort(TBstr::FromWide(options.Port).Get(), &port);
  if (port == spNone) {
    window.Status().NoPort(options.Port);
    std::printf("no port: \"%s\" is not a serial port name\n", Utf8(options.Port).c_str());
    return false;
  }
  gps->put_Port(port);
  gps->put_Delay(250);
  const HRESULT hr = gps->Open();
  if (FAILED(hr)) {
    // The system's own words first: the control's message only says that it could not connect.
    std::wstring reason = FailureText(hr);
    TBstr system;
    if (SUCCEEDED(gps->get_LastErrorText(system.Receive())) && !system.Text().empty()) {
      reason = system.Text() + L" \u2014 " + reason;
    }
    window.Status().Refused(options.Port, reason);
    std::printf("Open %s failed: %s\n", Utf8(options.Port).c_str(), Utf8(reason).c_str());
    return false;
  }
  window.Status().Connected(options.Port, GetTickCount64());
  return true;
}

// At the end of --seconds: what the window shows, to the files the options name.
void Record(THostWindow& window, const THostOptions& options) {
  window.Repaint();
  if (!options.ScreenshotPath.empty() &&
      !SaveWindowBitmap(window.Handle(), options.ScreenshotPath)) {
    std::printf("cannot write the screenshot %s\n", Utf8(options.ScreenshotPath).c_str());
  }
  // The labels as the screenshot shows them; the About box after both (showing a window can
  // hold the thread for a moment, and the status would count that as silence).
  std::vector<std::wstring> lines = window.LabelLines();
  if (!options.AboutPath.empty()) {
    lines.push_back(L"About box: " + window.CaptureAbout(options.AboutPath));
  }
  if (!options.LabelsPath.empty() && !WriteLabelDump(options.LabelsPath, lines)) {
    std::printf("cannot write the labels %s\n", Utf8(options.LabelsPath).c_str());
  }
}

int Run(const THostOptions& options) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(ProgID, &clsid))) {
    std::printf("%ls is not registered (regsvr32 TavGPSReceiverAXControl.ocx)\n", ProgID);
    return 2;
  }
  THostWindow window;
  std::wstring failure;
  if (!window.Create(ProgID, failure)) {
    std::printf("cannot start: %s\n", Utf8(failure).c_str());
    return 2;
  }
  ITavGPSReceiverAX2* gps = window.Gps();
  double version = 0;
  gps->get_Version(&version);
  std::printf("sited %ls, version %.2f\n", ProgID, version);
  if (!options.Talkers.empty()) {
    const HRESULT hr = gps->put_Talkers(TBstr::FromWide(options.Talkers).Get());
    if (FAILED(hr)) {
      std::printf("--talkers %s refused: %s\n", Utf8(options.Talkers).c_str(),
                  Utf8(FailureText(hr)).c_str());
      return 1;
    }
  }
  TBstr talkers;
  gps->get_Talkers(talkers.Receive());
  std::printf("talkers %s\n", Utf8(talkers.Text()).c_str());

  // Connected last and disconnected on every path below: the control holds the sink, which
  // lives on this stack.
  TEventPrinter printer(DIID_ITavGPSReceiverAXEvents, [&](DISPID id) { window.OnEvent(id); });
  TComPtr<IConnectionPointContainer> points;
  TComPtr<IConnectionPoint> point;
  DWORD cookie = 0;
  gps->QueryInterface(IID_IConnectionPointContainer, points.ReceiveVoid());
  if (points) points->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point.Receive());
  if (!point || FAILED(point->Advise(&printer, &cookie))) {
    std::printf("cannot connect to the control's events\n");
    return 2;
  }

  const bool open = OpenPort(gps, options, window);
  if (open && !options.WaypointName.empty()) {
    window.UploadWaypoint(options.WaypointName, options.WaypointLatitude,
                          options.WaypointLongitude);
  }
  // A port that failed stays on screen with its reason until the window closes.
  window.Repaint();
  if (options.Seconds > 0) {
    SetTimer(window.Handle(), EndTimer, static_cast<UINT>(options.Seconds * 1000), nullptr);
  }
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    if (msg.message == WM_TIMER && msg.hwnd == window.Handle() && msg.wParam == EndTimer) {
      KillTimer(window.Handle(), EndTimer);
      Record(window, options);
      DestroyWindow(window.Handle());
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // The window, and with it the ATL host's reference, is gone; the host's own keeps the control.
  HRESULT hr = open ? gps->Close() : S_OK;
  if (FAILED(hr)) std::printf("Close failed: %s\n", Utf8(FailureText(hr)).c_str());
  hr = point->Unadvise(cookie);
  if (FAILED(hr)) std::printf("Unadvise failed: 0x%08lX\n", static_cast<unsigned long>(hr));
  std::fflush(stdout);
  return open ? 0 : 3;
}

}  // namespace

int main() {
  THostOptions options;
  if (!ParseHostOptions(Arguments(), options)) {
    std::printf("%s", HostUsage);
    return 1;
  }
  TOleSession ole;
  if (FAILED(ole.Status())) return 2;
  return Run(options);
}
