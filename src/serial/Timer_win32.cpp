// Window timers on a hidden message-only window of the thread that creates them.
#include <windows.h>

#include <atomic>
#include <utility>

#include "base/Win32Handles.h"
#include "serial/Timer.h"

namespace tavgps {
namespace {

constexpr char WindowClassName[] = "TavGPSPollTimer";
constexpr UINT_PTR TimerId = 1;
// Posted by Trigger; private to the timer's own window class.
constexpr UINT TriggerMessage = WM_APP + 1;

HINSTANCE ThisModule() {
  HMODULE module = nullptr;
  ::GetModuleHandleExA(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCSTR>(&ThisModule), &module);
  return module;
}

class TWin32Timer : public ITimer {
 public:
  TWin32Timer() {
    // Registered on every creation, so that a module unloaded and loaded again, or another
    // component that unregistered the class, never leaves it missing.
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &WindowProc;
    wc.hInstance = ThisModule();
    wc.lpszClassName = WindowClassName;
    ::RegisterClassExA(&wc);
    Window_.Reset(::CreateWindowExA(0, WindowClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                    wc.hInstance, nullptr));
    if (Window_.Get())
      ::SetWindowLongPtrA(Window_.Get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~TWin32Timer() override {
    if (HWND h = Window_.Get()) {
      ::KillTimer(h, TimerId);
      ::SetWindowLongPtrA(h, GWLP_USERDATA, 0);
    }
    Window_.Reset();
    // Fails while other timers still use the class; the last one takes it away.
    ::UnregisterClassA(WindowClassName, ThisModule());
  }

  void SetInterval(std::uint32_t milliseconds) override {
    Interval_ = milliseconds;
    if (Enabled_) Arm();
  }
  void SetHandler(std::function<void()> handler) override { Handler_ = std::move(handler); }
  bool SetEnabled(bool enabled) override {
    Enabled_ = enabled;
    if (enabled) return Arm();
    if (Window_.Get()) ::KillTimer(Window_.Get(), TimerId);
    return true;
  }
  // The window lives as long as the timer, and its owner stops every triggering thread before
  // destroying it, so reading the handle from another thread is safe. A pending trigger is
  // not posted twice.
  void Trigger() override {
    if (Window_.Get() != nullptr && !TriggerPending_.exchange(true))
      ::PostMessageA(Window_.Get(), TriggerMessage, 0, 0);
  }

 private:
  // As the platform's timer component: no timer at all for interval 0.
  bool Arm() {
    HWND h = Window_.Get();
    if (!h) return false;
    ::KillTimer(h, TimerId);
    if (Interval_ == 0) return true;
    return ::SetTimer(h, TimerId, Interval_, nullptr) != 0;
  }

  void Fire() {
    // A WM_TIMER already queued when the timer was stopped is not a call.
    if (!Enabled_ || Interval_ == 0 || !Handler_) return;
    // A copy: the handler may destroy this timer.
    std::function<void()> handler = Handler_;
    try {
      handler();
    } catch (...) {
      // No error leaves the window procedure.
    }
  }

  static LRESULT CALLBACK WindowProc(HWND h, UINT message, WPARAM wp, LPARAM lp) {
    if ((message == WM_TIMER && wp == TimerId) || message == TriggerMessage) {
      if (auto* timer = reinterpret_cast<TWin32Timer*>(::GetWindowLongPtrA(h, GWLP_USERDATA))) {
        if (message == TriggerMessage) timer->TriggerPending_ = false;
        timer->Fire();
      }
      return 0;
    }
    return ::DefWindowProcA(h, message, wp, lp);
  }

  TUniqueWindow Window_;
  std::uint32_t Interval_ = 0;
  bool Enabled_ = false;
  std::function<void()> Handler_;
  std::atomic<bool> TriggerPending_{false};
};

}  // namespace

struct TSystemTimers::TImpl {
  DWORD Thread = ::GetCurrentThreadId();
  std::atomic<bool> StopRequested{false};
};

TSystemTimers::TSystemTimers() : Impl_(std::make_unique<TImpl>()) {}
TSystemTimers::~TSystemTimers() = default;
std::unique_ptr<ITimer> TSystemTimers::CreateTimer() { return std::make_unique<TWin32Timer>(); }

void TSystemTimers::Run() {
  while (!RunFor(std::chrono::hours(1))) {
  }
}

bool TSystemTimers::RunFor(std::chrono::milliseconds duration) {
  const ULONGLONG end = ::GetTickCount64() + static_cast<ULONGLONG>(duration.count());
  for (;;) {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Left for the host's own loop.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return true;
      }
      ::TranslateMessage(&msg);
      ::DispatchMessageA(&msg);
      if (Impl_->StopRequested.exchange(false)) return true;
    }
    if (Impl_->StopRequested.exchange(false)) return true;
    const ULONGLONG now = ::GetTickCount64();
    if (now >= end) return false;
    ::MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(end - now), QS_ALLINPUT,
                                  MWMO_INPUTAVAILABLE);
  }
}

void TSystemTimers::Stop() {
  Impl_->StopRequested = true;
  ::PostThreadMessageA(Impl_->Thread, WM_NULL, 0, 0);
}

std::unique_ptr<ITimerFactory> MakeSystemTimerFactory() {
  return std::make_unique<TSystemTimers>();
}

}  // namespace tavgps
