#pragma once
// The receiver's end of a serial line for the tests that play a receiver on a pseudo-terminal
// pair (tests/serial/run_wine_pty.sh), and a message pump bounded in time, so that a fault
// cannot hang the run.
#include <windows.h>

#include <functional>
#include <string>

// The receiver's end of the line.
class TLineEnd {
 public:
  explicit TLineEnd(const std::string& port)
      : h_(CreateFileA(("\\\\.\\" + port).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                       OPEN_EXISTING, 0, nullptr)) {
    if (!Ok()) return;
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    GetCommState(h_, &dcb);
    dcb.BaudRate = 4800;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    SetCommState(h_, &dcb);
    COMMTIMEOUTS t{MAXDWORD, 0, 0, 0, 2000};
    SetCommTimeouts(h_, &t);
  }
  ~TLineEnd() {
    if (Ok()) CloseHandle(h_);
  }
  TLineEnd(const TLineEnd&) = delete;
  TLineEnd& operator=(const TLineEnd&) = delete;
  bool Ok() const { return h_ != INVALID_HANDLE_VALUE; }

  bool Write(const std::string& bytes) {
    DWORD written = 0;
    return WriteFile(h_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
           written == bytes.size();
  }
  // What has arrived so far (non-blocking).
  std::string ReadAvailable() {
    std::string got;
    char buffer[256];
    DWORD n = 0;
    while (ReadFile(h_, buffer, sizeof buffer, &n, nullptr) && n > 0) got.append(buffer, n);
    return got;
  }

 private:
  HANDLE h_;
};

// Dispatches the thread's messages (the poll timer is a window timer) until done() or ten seconds
// (or the time given).
inline bool PumpUntil(const std::function<bool()>& done, ULONGLONG timeoutMs = 10000) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  for (;;) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    if (done()) return true;
    if (GetTickCount64() > deadline) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

