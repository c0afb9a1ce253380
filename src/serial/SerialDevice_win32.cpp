#include <windows.h>

#include <cctype>
#include <string>
#include <utility>

#include "base/Win32Handles.h"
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

class TWin32SerialDevice : public ISerialDevice {
 public:
  TWin32SerialDevice(TUniqueFileHandle h, TUniqueHandle claim)
      : Handle_(std::move(h)), Claim_(std::move(claim)) {}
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
    if (::SetCommState(Handle_.Get(), &native)) return true;
    LastErrorText_ = ErrorText(::GetLastError());
    return false;
  }
  bool SetupComm(std::uint32_t inQueue, std::uint32_t outQueue) override {
    return Handle_ && ::SetupComm(Handle_.Get(), inQueue, outQueue);
  }
  bool SetCommTimeouts(const TCommTimeouts& t) override {
    COMMTIMEOUTS native{t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier,
                        t.ReadTotalTimeoutConstant, t.WriteTotalTimeoutMultiplier,
                        t.WriteTotalTimeoutConstant};
    return Handle_ && ::SetCommTimeouts(Handle_.Get(), &native);
  }
  std::optional<std::uint32_t> BytesWaiting() override {
    DWORD errors = 0;
    COMSTAT status{};
    if (!Handle_ || !::ClearCommError(Handle_.Get(), &errors, &status)) return std::nullopt;
    return status.cbInQue;
  }
  // Only the number read counts, not the call's result.
  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    DWORD read = 0;
    if (Handle_) ::ReadFile(Handle_.Get(), buffer, count, &read, nullptr);
    return read;
  }
  // A write cut short by the time-outs succeeds with fewer bytes; that is a time-out too.
  std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) override {
    DWORD written = 0;
    if (!Handle_) return 0;
    if (!::WriteFile(Handle_.Get(), data, count, &written, nullptr)) {
      LastErrorText_ = ErrorText(::GetLastError());
    } else if (written < count) {
      LastErrorText_ = ErrorText(ERROR_TIMEOUT);
    }
    return written;
  }
  std::string LastErrorText() const override { return LastErrorText_; }
  void Purge() override {
    if (Handle_)
      ::PurgeComm(Handle_.Get(), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
  }
  void Close() override {
    Handle_.Reset();
    Claim_.Reset();
  }

 private:
  TUniqueFileHandle Handle_;
  TUniqueHandle Claim_;
  std::string LastErrorText_;
};

// Wine does not apply the sharing mode to character devices, so a second CreateFileA of a
// held port succeeds there. A named mutex per device keeps two openers apart as the serial
// driver does on Windows (where it is redundant); the system frees it with the process.
// Without a name to claim (too long, no kernel object) the open goes on unguarded.
struct TClaim {
  bool Refused = false;
  TUniqueHandle Handle;
};

TClaim ClaimDevice(const std::string& path) {
  std::string name = "Local\\TavGPSReceiverX.Serial.";
  for (char c : path)
    name += c == '\\' ? '/' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  TClaim claim;
  if (name.size() >= MAX_PATH) return claim;
  claim.Handle = TUniqueHandle(::CreateMutexA(nullptr, FALSE, name.c_str()));
  claim.Refused = claim.Handle && ::GetLastError() == ERROR_ALREADY_EXISTS;
  return claim;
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

// Exclusive (no sharing), existing device, synchronous.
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
                                    OPEN_EXISTING, 0, nullptr));
  if (!h) return fail(::GetLastError());
  if (errorText != nullptr) errorText->clear();
  return std::make_unique<TWin32SerialDevice>(std::move(h), std::move(claim.Handle));
}

// This form reaches ports above COM9 too.
std::string TSystemSerialPorts::DefaultDevicePath(TCommPort port) {
  if (port < 1 || port > 254) return {};
  return "\\\\.\\COM" + std::to_string(static_cast<unsigned>(port));
}

}  // namespace tavgps
