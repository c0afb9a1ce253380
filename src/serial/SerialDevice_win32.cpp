#include <windows.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "base/JoiningThread.h"
#include "base/Win32Handles.h"
#include "serial/ReceiveBuffer.h"
#include "serial/SerialDevice.h"
#include "serial/Win32Dcb.h"

namespace tavgps {
namespace {

// The system's text for the error, in the ANSI code page as the component's texts are, without
// the line end FormatMessage puts after it.
std::string ErrorText(DWORD error) {
  wchar_t wide[512];
  const DWORD length =
      ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
                       0, wide, static_cast<DWORD>(sizeof wide / sizeof wide[0]), nullptr);
  if (length == 0) return "Error " + std::to_string(error) + ".";
  char narrow[1024];
  const int bytes = ::WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(length), narrow,
                                          static_cast<int>(sizeof narrow), nullptr, nullptr);
  std::string text(narrow, bytes > 0 ? static_cast<std::size_t>(bytes) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  return text;
}

void ReleaseClaim(TUniqueHandle& claim);

std::string DataBitsText(const TDCB& dcb) { return std::to_string(dcb.ByteSize) + " data bits"; }

std::string ParityText(const TDCB& dcb) {
  static const char* const names[] = {"no parity", "odd parity", "even parity", "mark parity",
                                      "space parity"};
  return dcb.Parity < 5 ? names[dcb.Parity] : "parity " + std::to_string(dcb.Parity);
}

std::string StopBitsText(const TDCB& dcb) {
  static const char* const names[] = {"1 stop bit", "1.5 stop bits", "2 stop bits"};
  return dcb.StopBits < 3 ? names[dcb.StopBits] : "stop bits " + std::to_string(dcb.StopBits);
}

// "the line 4800 baud, 7 data bits, even parity, 1 stop bit": what a refused SetCommState asked.
std::string LineText(const TDCB& dcb) {
  return "the line " + std::to_string(dcb.BaudRate) + " baud, " + DataBitsText(dcb) + ", " +
         ParityText(dcb) + ", " + StopBitsText(dcb);
}

// "7 data bits (it kept 8 data bits), even parity (it kept no parity)": the framing asked for
// that the device does not hold.
std::string KeptText(const TDCB& asked, const TDCB& held) {
  std::string text;
  for (std::string (*name)(const TDCB&) : {&DataBitsText, &ParityText, &StopBitsText}) {
    if (name(asked) == name(held)) continue;
    if (!text.empty()) text += ", ";
    text += name(asked) + " (it kept " + name(held) + ")";
  }
  return text;
}

// What a serial port reports once its device is removed, or under Wine once the pty behind it
// hung up (ReadFile: ERROR_BROKEN_PIPE; status queries and writes then: ERROR_NOT_READY). Such
// a device never recovers. ERROR_IO_PENDING and a single time-out are ordinary; any other error,
// ERROR_OPERATION_ABORTED included (a purge causes it too), is retried a few times first.
bool DeviceGone(DWORD error) {
  switch (error) {
    case ERROR_BROKEN_PIPE:
    case ERROR_NOT_READY:
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_COMMAND:
    case ERROR_DEVICE_REMOVED:
    case ERROR_DEVICE_NOT_CONNECTED:
    case ERROR_INVALID_HANDLE:
    case ERROR_GEN_FAILURE:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_HANDLE_EOF:
      return true;
    default:
      return false;
  }
}
constexpr int FailuresBeforeLoss = 8;
constexpr DWORD PauseAfterFailureMs = 10;
constexpr DWORD ReadChunk = 64 * 1024;
// The reader's read returns once the line has been quiet this long after a byte; with no total
// time-out it waits for the first byte as long as it takes.
constexpr DWORD ReaderIntervalMs = 2;

struct TTransfer {
  bool Ok;
  DWORD Count;
  DWORD Error;
};

// One overlapped transfer, waited for on the calling thread.
TTransfer WaitedTransfer(HANDLE h, HANDLE event, bool write, void* data, DWORD count) {
  OVERLAPPED ov{};
  ov.hEvent = event;
  ::ResetEvent(event);
  DWORD n = 0;
  BOOL ok = write ? ::WriteFile(h, data, count, &n, &ov) : ::ReadFile(h, data, count, &n, &ov);
  if (!ok && ::GetLastError() == ERROR_IO_PENDING) ok = ::GetOverlappedResult(h, &ov, &n, TRUE);
  return {ok != FALSE, n, ok ? 0 : ::GetLastError()};
}

// The handle is opened for overlapped I/O so that the reader's pending read never holds up a
// write or a status query of the owning thread; the owning thread's own transfers wait for
// their completion, as synchronous ones would.
class TWin32SerialDevice : public ISerialDevice {
 public:
  TWin32SerialDevice(TUniqueFileHandle h, TUniqueHandle claim)
      : Handle_(std::move(h)),
        Claim_(std::move(claim)),
        IoEvent_(::CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  // The claim goes only after the handle.
  ~TWin32SerialDevice() override { Close(); }

  bool GetCommState(TDCB& dcb) override {
    DCB native{};
    native.DCBlength = sizeof native;
    if (!Handle_ || !::GetCommState(Handle_.Get(), &native)) return false;
    dcb = FromWin32Dcb(native);
    return true;
  }
  bool SetCommState(const TDCB& dcb) override {
    DCB native = ToWin32Dcb(dcb);
    if (!Handle_) return false;
    if (!::SetCommState(Handle_.Get(), &native)) {
      LastErrorText_ = LineText(dcb) + ": " + ErrorText(::GetLastError());
      return false;
    }
    // Wine on a pty reports success and keeps 8 data bits and no parity (docs/wine-notes.md):
    // compare the framing with what the device holds now.
    DCB held{};
    held.DCBlength = sizeof held;
    if (!::GetCommState(Handle_.Get(), &held)) return true;
    const std::string kept = KeptText(dcb, FromWin32Dcb(held));
    if (kept.empty()) return true;
    LastErrorText_ = "the device did not take " + kept + ", though the system reported no error";
    return false;
  }
  bool SetupComm(std::uint32_t inQueue, std::uint32_t outQueue) override {
    OutQueue_ = outQueue;
    return Handle_ && ::SetupComm(Handle_.Get(), inQueue, outQueue);
  }
  bool SetCommTimeouts(const TCommTimeouts& t) override {
    Timeouts_ = t;
    return ApplyTimeouts();
  }
  std::optional<std::uint32_t> BytesWaiting() override {
    if (!Handle_) return std::nullopt;
    if (Streaming_) return static_cast<std::uint32_t>(Buffer_.Size());
    DWORD errors = 0;
    COMSTAT status{};
    if (!::ClearCommError(Handle_.Get(), &errors, &status)) {
      NoteFailure(::GetLastError());
      return std::nullopt;
    }
    return status.cbInQue;
  }
  // Only the number read counts, not the call's result.
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    if (!Handle_ || count == 0) return 0;
    if (Streaming_) return static_cast<std::uint32_t>(Buffer_.Take(buffer, count));
    const TTransfer t = WaitedTransfer(Handle_.Get(), IoEvent_.Get(), false, buffer, count);
    if (!t.Ok) NoteFailure(t.Error);
    return t.Count;
  }
  // A write cut short by the time-outs succeeds with fewer bytes; that is a time-out too.
  std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) override {
    if (!Handle_ || Lost()) return 0;
    const TTransfer t = WaitedTransfer(Handle_.Get(), IoEvent_.Get(), true,
                                       const_cast<std::uint8_t*>(data), count);
    if (!t.Ok) {
      LastErrorText_ = ErrorText(t.Error);
      NoteFailure(t.Error);
    } else if (t.Count < count) {
      LastErrorText_ = ErrorText(ERROR_TIMEOUT);
    }
    return t.Count;
  }
  std::string LastErrorText() const override {
    return Buffer_.LostReason().value_or(LastErrorText_);
  }
  void Purge() override {
    if (!Handle_) return;
    ::PurgeComm(Handle_.Get(), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
    Buffer_.Clear();
  }
  void Close() override {
    if (Streaming_) {
      ::SetEvent(Stop_.Get());
      Reader_.Join();
      Streaming_ = false;
    }
    Handle_.Reset();
    ReleaseClaim(Claim_);
  }

  // The driver's queue is sized like the buffer, so that a reader held up for a while (a busy
  // machine) loses nothing either.
  bool StartReader(std::size_t capacity) override {
    if (!Handle_ || !IoEvent_) return false;
    if (Streaming_) return true;
    Stop_ = TUniqueHandle(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    ReadEvent_ = TUniqueHandle(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!Stop_ || !ReadEvent_) return false;
    const DWORD queue = static_cast<DWORD>(std::min<std::size_t>(capacity, 16u << 20));
    ::SetupComm(Handle_.Get(), std::max<DWORD>(queue, 4096), OutQueue_);
    Buffer_.SetCapacity(capacity);
    Streaming_ = true;
    ApplyTimeouts();
    Reader_ = TJoiningThread([this] { ReadContinuously(); });
    return true;
  }
  std::uint64_t DroppedBytes() const override { return Buffer_.Dropped(); }
  std::uint64_t DroppedBeforeLastRead() const override { return Buffer_.DroppedBeforeLastTake(); }
  void SetArrivalNotice(std::function<void()> notice) override {
    Buffer_.SetNotice(std::move(notice));
  }
  bool WaitForInput(std::chrono::milliseconds timeout) override {
    return Streaming_ && Buffer_.WaitForInput(timeout);
  }
  bool Lost() const override { return Buffer_.LostReason().has_value(); }

 private:
  // The reader's own read time-outs replace the caller's; the write ones stay.
  bool ApplyTimeouts() {
    if (!Handle_) return false;
    const TCommTimeouts& t = Timeouts_;
    COMMTIMEOUTS native{t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier,
                        t.ReadTotalTimeoutConstant, t.WriteTotalTimeoutMultiplier,
                        t.WriteTotalTimeoutConstant};
    if (Streaming_) {
      native.ReadIntervalTimeout = ReaderIntervalMs;
      native.ReadTotalTimeoutMultiplier = 0;
      native.ReadTotalTimeoutConstant = 0;
    }
    return ::SetCommTimeouts(Handle_.Get(), &native) != FALSE;
  }

  void NoteFailure(DWORD error) {
    if (DeviceGone(error)) Buffer_.MarkLost(ErrorText(error));
  }

  bool Stopping() const { return ::WaitForSingleObject(Stop_.Get(), 0) == WAIT_OBJECT_0; }

  // The reader's thread: one overlapped read at a time, waited for together with the stop
  // signal.
  void ReadContinuously() {
    const HANDLE h = Handle_.Get();
    std::vector<std::uint8_t> chunk(ReadChunk);
    int failures = 0;
    for (;;) {
      OVERLAPPED ov{};
      ov.hEvent = ReadEvent_.Get();
      ::ResetEvent(ov.hEvent);
      DWORD n = 0;
      BOOL ok = ::ReadFile(h, chunk.data(), ReadChunk, &n, &ov);
      DWORD error = ok ? 0 : ::GetLastError();
      if (!ok && error == ERROR_IO_PENDING) {
        const HANDLE waits[2] = {ov.hEvent, Stop_.Get()};
        if (::WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
          // The read must be over before its record and buffer go.
          ::CancelIo(h);
          ::GetOverlappedResult(h, &ov, &n, TRUE);
          return;
        }
        ok = ::GetOverlappedResult(h, &ov, &n, FALSE);
        error = ok ? 0 : ::GetLastError();
      }
      if (ok) {
        failures = 0;
        if (n > 0) {
          Buffer_.Append(chunk.data(), n);
        } else if (Stopping()) {
          return;
        } else {
          ::Sleep(PauseAfterFailureMs);  // a read that came back empty; not a failure
        }
        continue;
      }
      if (Stopping()) return;
      if (DeviceGone(error) || ++failures >= FailuresBeforeLoss) {
        Buffer_.MarkLost(ErrorText(error));
        return;
      }
      // A device whose status cannot be read either is gone.
      DWORD errors = 0;
      COMSTAT status{};
      if (!::ClearCommError(h, &errors, &status)) {
        const DWORD statusError = ::GetLastError();
        if (DeviceGone(statusError)) {
          Buffer_.MarkLost(ErrorText(statusError));
          return;
        }
      }
      ::Sleep(PauseAfterFailureMs);
    }
  }

  TUniqueFileHandle Handle_;
  TUniqueHandle Claim_;
  TUniqueHandle IoEvent_;  // the owning thread's transfers
  std::string LastErrorText_;
  TCommTimeouts Timeouts_;
  std::uint32_t OutQueue_ = 4096;
  // The reader's buffer, and the loss of the device whether a reader runs or not.
  TReceiveBuffer Buffer_;
  TUniqueHandle Stop_;
  TUniqueHandle ReadEvent_;
  bool Streaming_ = false;
  TJoiningThread Reader_;
};

// Wine does not apply the sharing mode to character devices: two CreateFileA of a pty-backed
// port with no sharing both succeed there, and the handle takes no LockFileEx lock either
// (docs/wine-notes.md). A named semaphore of one count per device keeps two openers apart as the
// serial driver does on Windows (where it is redundant). The claim is taking the count, not
// making the name, so a process that only created the name leaves a free port free. A name held
// by another kind of object is passed over for the next of a fixed series, which every opener
// walks alike; without any (too long, all taken) the open goes on unguarded.
struct TClaim {
  bool Refused = false;
  TUniqueHandle Handle;
};

TClaim ClaimDevice(const std::string& path) {
  std::string name = "Local\\TavGPSReceiverX.Serial.";
  for (char c : path)
    name += c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TClaim claim;
  for (int alternative = 0; alternative < 8; ++alternative) {
    const std::string candidate = name + (alternative ? "." + std::to_string(alternative) : "");
    if (candidate.size() >= MAX_PATH) return claim;
    TUniqueHandle semaphore(::CreateSemaphoreA(nullptr, 1, 1, candidate.c_str()));
    if (!semaphore) continue;
    if (::WaitForSingleObject(semaphore.Get(), 0) != WAIT_OBJECT_0) {
      claim.Refused = true;
      return claim;
    }
    claim.Handle = std::move(semaphore);
    return claim;
  }
  return claim;
}

// Gives the count back before the handle goes, so that the next opener can take it.
void ReleaseClaim(TUniqueHandle& claim) {
  if (claim) ::ReleaseSemaphore(claim.Get(), 1, nullptr);
  claim.Reset();
}

}  // namespace

DCB ToWin32Dcb(const TDCB& d) {
  DCB n{};
  n.DCBlength = d.DCBlength;
  n.BaudRate = d.BaudRate;
  const std::uint32_t f = d.Flags;
  n.fBinary = f & 1u;
  n.fParity = (f >> 1) & 1u;
  n.fOutxCtsFlow = (f >> 2) & 1u;
  n.fOutxDsrFlow = (f >> 3) & 1u;
  n.fDtrControl = (f >> 4) & 3u;
  n.fDsrSensitivity = (f >> 6) & 1u;
  n.fTXContinueOnXoff = (f >> 7) & 1u;
  n.fOutX = (f >> 8) & 1u;
  n.fInX = (f >> 9) & 1u;
  n.fErrorChar = (f >> 10) & 1u;
  n.fNull = (f >> 11) & 1u;
  n.fRtsControl = (f >> 12) & 3u;
  n.fAbortOnError = (f >> 14) & 1u;
  // g++ cannot see that a 17-bit mask fits the 17-bit field.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wconversion"
  n.fDummy2 = (f >> 15) & 0x1FFFFu;
#pragma GCC diagnostic pop
  n.wReserved = d.wReserved;
  n.XonLim = d.XonLim;
  n.XoffLim = d.XoffLim;
  n.ByteSize = d.ByteSize;
  n.Parity = d.Parity;
  n.StopBits = d.StopBits;
  n.XonChar = d.XonChar;
  n.XoffChar = d.XoffChar;
  n.ErrorChar = d.ErrorChar;
  n.EofChar = d.EofChar;
  n.EvtChar = d.EvtChar;
  n.wReserved1 = d.wReserved1;
  return n;
}

TDCB FromWin32Dcb(const DCB& n) {
  TDCB d;
  d.DCBlength = n.DCBlength;
  d.BaudRate = n.BaudRate;
  d.Flags = static_cast<std::uint32_t>(n.fBinary) | static_cast<std::uint32_t>(n.fParity) << 1 |
            static_cast<std::uint32_t>(n.fOutxCtsFlow) << 2 |
            static_cast<std::uint32_t>(n.fOutxDsrFlow) << 3 |
            static_cast<std::uint32_t>(n.fDtrControl) << 4 |
            static_cast<std::uint32_t>(n.fDsrSensitivity) << 6 |
            static_cast<std::uint32_t>(n.fTXContinueOnXoff) << 7 |
            static_cast<std::uint32_t>(n.fOutX) << 8 | static_cast<std::uint32_t>(n.fInX) << 9 |
            static_cast<std::uint32_t>(n.fErrorChar) << 10 |
            static_cast<std::uint32_t>(n.fNull) << 11 |
            static_cast<std::uint32_t>(n.fRtsControl) << 12 |
            static_cast<std::uint32_t>(n.fAbortOnError) << 14 |
            static_cast<std::uint32_t>(n.fDummy2) << 15;
  d.wReserved = n.wReserved;
  d.XonLim = n.XonLim;
  d.XoffLim = n.XoffLim;
  d.ByteSize = n.ByteSize;
  d.Parity = n.Parity;
  d.StopBits = n.StopBits;
  d.XonChar = n.XonChar;
  d.XoffChar = n.XoffChar;
  d.ErrorChar = n.ErrorChar;
  d.EofChar = n.EofChar;
  d.EvtChar = n.EvtChar;
  d.wReserved1 = n.wReserved1;
  return d;
}

// Exclusive (no sharing), existing device; overlapped for the reader (see TWin32SerialDevice).
std::unique_ptr<ISerialDevice> TSystemSerialPorts::OpenDevice(const std::string& path,
                                                              std::string* errorText) {
  const auto fail = [errorText](DWORD error) -> std::unique_ptr<ISerialDevice> {
    if (errorText != nullptr) *errorText = ErrorText(error);
    return nullptr;
  };
  if (path.empty()) return fail(ERROR_FILE_NOT_FOUND);
  TClaim claim = ClaimDevice(path);
  if (claim.Refused) return fail(ERROR_ACCESS_DENIED);  // what Windows says of a held port
  TUniqueFileHandle h(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  if (!h) {
    const DWORD error = ::GetLastError();
    ReleaseClaim(claim.Handle);
    return fail(error);
  }
  if (errorText != nullptr) errorText->clear();
  return std::make_unique<TWin32SerialDevice>(std::move(h), std::move(claim.Handle));
}

// This form reaches ports above COM9 too.
std::string TSystemSerialPorts::DefaultDevicePath(TCommPort port) {
  if (port < 1 || port > 254) return {};
  return "\\\\.\\COM" + std::to_string(static_cast<unsigned>(port));
}

}  // namespace tavgps
