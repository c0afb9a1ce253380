// TavGPSHost: a sample host for the TavGPSReceiverAX control. It creates the control by its
// ProgID, connects to its events (printing each to standard output), opens a port and shows the
// live fix and the satellites in view until its window is closed or --seconds have passed.
//
//   TavGPSHost [--port COMn] [--seconds N] [--waypoint NAME,LAT,LON]
#include <windows.h>
#include <ocidl.h>
#include <ole2.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "activex/com/ComPtr.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "host/EventPrinter.h"
#include "host/HostWindow.h"

namespace {

constexpr wchar_t ProgID[] = L"TavGPSReceiverAXControl.TavGPSReceiverAX";

struct TOptions {
  std::wstring Port = L"COM1";
  double Seconds = 0;  // 0: until the window is closed
  std::wstring WaypointName;
  double WaypointLatitude = 0;
  double WaypointLongitude = 0;
};

std::wstring Wide(const char* text) {
  std::wstring w;
  for (const char* p = text; *p; ++p) w += static_cast<wchar_t>(static_cast<unsigned char>(*p));
  return w;
}

bool Parse(int argc, char** argv, TOptions& o) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    if (a == "--port") {
      o.Port = Wide(value);
    } else if (a == "--seconds") {
      o.Seconds = std::atof(value);
      if (!(o.Seconds > 0)) return false;
    } else if (a == "--waypoint") {
      // NAME,LAT,LON in decimal degrees
      const std::string v = value;
      const size_t first = v.find(',');
      const size_t second = first == std::string::npos ? first : v.find(',', first + 1);
      if (second == std::string::npos) return false;
      o.WaypointName = Wide(v.substr(0, first).c_str());
      o.WaypointLatitude = std::atof(v.substr(first + 1, second - first - 1).c_str());
      o.WaypointLongitude = std::atof(v.substr(second + 1).c_str());
    } else {
      return false;
    }
  }
  return true;
}

std::string ErrorText(HRESULT hr) {
  std::string text;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR description = nullptr;
    info->GetDescription(&description);
    for (const wchar_t* p = description; p && *p; ++p) text += static_cast<char>(*p);
    SysFreeString(description);
    info->Release();
  }
  char code[16];
  std::snprintf(code, sizeof code, "0x%08lX", static_cast<unsigned long>(hr));
  return text.empty() ? code : std::string(code) + " " + text;
}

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

int Run(const TOptions& options) {
  CLSID clsid;
  HRESULT hr = CLSIDFromProgID(ProgID, &clsid);
  if (FAILED(hr)) {
    std::printf("%ls is not registered (regsvr32 TavGPSReceiverAXControl.ocx)\n", ProgID);
    return 2;
  }
  TComPtr<ITavGPSReceiverAX> gps;
  hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_ITavGPSReceiverAX,
                        gps.ReceiveVoid());
  if (FAILED(hr)) {
    std::printf("cannot create %ls: 0x%08lX\n", ProgID, static_cast<unsigned long>(hr));
    return 2;
  }
  double version = 0;
  gps->get_Version(&version);
  std::printf("created %ls, version %.2f\n", ProgID, version);

  THostWindow window(gps.Get());
  if (!window.Create()) {
    std::printf("cannot create the window\n");
    return 2;
  }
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

  BSTR portName = SysAllocString(options.Port.c_str());
  TxCommPort port = spNone;
  gps->StringToCommPort(portName, &port);
  SysFreeString(portName);
  gps->put_Port(port);
  gps->put_Delay(250);
  hr = gps->Open();
  int status = 0;
  if (FAILED(hr)) {
    std::printf("Open %ls failed: %s\n", options.Port.c_str(), ErrorText(hr).c_str());
    status = 3;
  } else {
    if (!options.WaypointName.empty()) {
      window.UploadWaypoint(options.WaypointName.c_str(), options.WaypointLatitude,
                            options.WaypointLongitude);
    }
    if (options.Seconds > 0) {
      SetTimer(window.Handle(), 1, static_cast<UINT>(options.Seconds * 1000), nullptr);
    }
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
      if (msg.message == WM_TIMER && msg.hwnd == window.Handle() && msg.wParam == 1) {
        DestroyWindow(window.Handle());
        continue;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    gps->Close();
  }
  point->Unadvise(cookie);
  std::fflush(stdout);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  TOptions options;
  if (!Parse(argc, argv, options)) {
    std::printf("usage: TavGPSHost [--port COMn] [--seconds N] [--waypoint NAME,LAT,LON]\n");
    return 1;
  }
  TOleSession ole;
  if (FAILED(ole.Status())) return 2;
  return Run(options);
}
