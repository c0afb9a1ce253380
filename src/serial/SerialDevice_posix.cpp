// termios backend (Linux). The line is set through termios2 so that every speed of the table,
// the non-POSIX ones included, is asked of the driver as a number.
#include <asm/termbits.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "base/JoiningThread.h"
#include "base/PosixHandles.h"
#include "serial/ReceiveBuffer.h"
#include "serial/SerialDevice.h"

namespace tavgps {
namespace {

constexpr std::uint8_t OneStopBit = 0;
constexpr std::uint8_t OneAndHalfStopBits = 1;
constexpr std::uint8_t TwoStopBits = 2;

bool GetLine(int fd, termios2& t) { return ::ioctl(fd, TCGETS2, &t) == 0; }

std::string ErrorText(int error) { return std::strerror(error); }

// What a tty or pty reports once its device is unplugged or its other side closed; such a
// device never recovers. EINTR and EAGAIN are the ordinary transient ones; anything else is
// retried a few times before it counts as a loss.
bool DeviceGone(int error) {
  return error == EIO || error == ENXIO || error == ENODEV || error == EBADF || error == EPIPE;
}
constexpr int FailuresBeforeLoss = 8;
constexpr std::chrono::milliseconds PauseAfterFailure(10);
constexpr std::size_t ReadChunk = 64 * 1024;

// A pseudo-terminal has no modem lines; that is no failure.
bool SetModemLine(int fd, int line, bool raised) {
  if (::ioctl(fd, raised ? TIOCMBIS : TIOCMBIC, &line) == 0) return true;
  return errno == ENOTTY || errno == EINVAL;
}

// What the driver set, within the tolerance a UART's framing allows (as Windows accepts a
// divisor that is close enough).
bool SpeedTaken(std::uint32_t asked, std::uint32_t got) {
  const long long diff = std::llabs(static_cast<long long>(asked) - static_cast<long long>(got));
  return diff * 100 <= static_cast<long long>(asked) * 3;
}

std::string DataBitsText(tcflag_t cflag) {
  switch (cflag & CSIZE) {
    case CS5: return "5 data bits";
    case CS6: return "6 data bits";
    case CS7: return "7 data bits";
    default: return "8 data bits";
  }
}

std::string ParityText(tcflag_t cflag) {
  if (!(cflag & PARENB)) return "no parity";
  if (cflag & CMSPAR) return (cflag & PARODD) ? "mark parity" : "space parity";
  return (cflag & PARODD) ? "odd parity" : "even parity";
}

std::string StopBitsText(tcflag_t cflag) {
  if (!(cflag & CSTOPB)) return "1 stop bit";
  return (cflag & CSIZE) == CS5 ? "1.5 stop bits" : "2 stop bits";
}

// "7 data bits (it kept 8 data bits), even parity (it kept no parity)": the framing settings
// asked for that the driver did not keep.
std::string KeptText(tcflag_t asked, tcflag_t got) {
  std::string text;
  const auto compare = [&](std::string (*name)(tcflag_t)) {
    if (name(asked) == name(got)) return;
    if (!text.empty()) text += ", ";
    text += name(asked) + " (it kept " + name(got) + ")";
  };
  compare(&DataBitsText);
  compare(&ParityText);
  compare(&StopBitsText);
  return text;
}

std::string FramingText(const TDCB& dcb) {
  return std::to_string(dcb.ByteSize) + " data bits with " +
         (dcb.StopBits == OneAndHalfStopBits ? "1.5" : "2") + " stop bits";
}

std::string LineText(const TDCB& dcb) {
  return "the line " + std::to_string(dcb.BaudRate) + " baud, " +
         std::to_string(dcb.ByteSize) + " data bits";
}

class TPosixSerialDevice : public ISerialDevice {
 public:
  explicit TPosixSerialDevice(TUniqueFd fd) : Fd_(std::move(fd)) {}
  ~TPosixSerialDevice() override { Close(); }

  bool GetCommState(TDCB& dcb) override {
    termios2 t{};
    if (!Fd_ || !GetLine(Fd_.Get(), t)) return false;
    dcb.BaudRate = t.c_ospeed;
    switch (t.c_cflag & CSIZE) {
      case CS5: dcb.ByteSize = 5; break;
      case CS6: dcb.ByteSize = 6; break;
      case CS7: dcb.ByteSize = 7; break;
      default: dcb.ByteSize = 8; break;
    }
    if (!(t.c_cflag & PARENB)) dcb.Parity = 0;
    else if (t.c_cflag & CMSPAR) dcb.Parity = (t.c_cflag & PARODD) ? 3 : 4;
    else dcb.Parity = (t.c_cflag & PARODD) ? 1 : 2;
    if (!(t.c_cflag & CSTOPB)) dcb.StopBits = OneStopBit;
    else dcb.StopBits = dcb.ByteSize == 5 ? OneAndHalfStopBits : TwoStopBits;
    std::uint32_t flags = dcbflags::fBinary;
    if (t.c_iflag & INPCK) flags |= dcbflags::fParity;
    if (t.c_cflag & CRTSCTS) flags |= dcbflags::fOutxCtsFlow | (2u << dcbflags::RtsControlShift);
    if (t.c_iflag & IXON) flags |= dcbflags::fOutX;
    if (t.c_iflag & IXOFF) flags |= dcbflags::fInX;
    int lines = 0;
    if (::ioctl(Fd_.Get(), TIOCMGET, &lines) == 0) {
      if (lines & TIOCM_DTR) flags |= 1u << dcbflags::DtrControlShift;
      if ((lines & TIOCM_RTS) && !(t.c_cflag & CRTSCTS)) flags |= 1u << dcbflags::RtsControlShift;
    }
    dcb.Flags = flags;
    dcb.XonChar = static_cast<char>(t.c_cc[VSTART]);
    dcb.XoffChar = static_cast<char>(t.c_cc[VSTOP]);
    dcb.EofChar = static_cast<char>(t.c_cc[VEOF]);
    return true;
  }

  bool SetCommState(const TDCB& dcb) override {
    const std::string refused = ApplyCommState(dcb);
    if (refused.empty()) return true;
    LastErrorText_ = refused;
    return false;
  }

  std::string LastErrorText() const override {
    return Buffer_.LostReason().value_or(LastErrorText_);
  }

 private:
  // Empty when the device took the whole line; else which setting it refused and why.
  std::string ApplyCommState(const TDCB& dcb) {
    termios2 t{};
    if (!Fd_) return ErrorText(EBADF);
    if (!GetLine(Fd_.Get(), t)) return "cannot read the line settings: " + ErrorText(errno);
    const std::string invalid = ": " + ErrorText(EINVAL);
    if (dcb.BaudRate == 0) return "0 baud" + invalid;

    tcflag_t size = 0;
    switch (dcb.ByteSize) {
      case 5: size = CS5; break;
      case 6: size = CS6; break;
      case 7: size = CS7; break;
      case 8: size = CS8; break;
      default: return std::to_string(dcb.ByteSize) + " data bits" + invalid;
    }
    tcflag_t parity = 0;
    switch (dcb.Parity) {
      case 0: break;
      case 1: parity = PARENB | PARODD; break;
      case 2: parity = PARENB; break;
      case 3: parity = PARENB | CMSPAR | PARODD; break;
      case 4: parity = PARENB | CMSPAR; break;
      default: return "parity " + std::to_string(dcb.Parity) + invalid;
    }
    // As Windows: 1.5 stop bits only with 5 data bits, 2 only with more. With 5 data bits a UART
    // sends 1.5 stop bits for CSTOPB.
    tcflag_t stop = 0;
    switch (dcb.StopBits) {
      case OneStopBit: break;
      case OneAndHalfStopBits:
        if (dcb.ByteSize != 5) return FramingText(dcb) + invalid;
        stop = CSTOPB;
        break;
      case TwoStopBits:
        if (dcb.ByteSize == 5) return FramingText(dcb) + invalid;
        stop = CSTOPB;
        break;
      default: return "stop bits " + std::to_string(dcb.StopBits) + invalid;
    }
    const std::uint32_t dtr = dcbflags::DtrControl(dcb.Flags);
    const std::uint32_t rts = dcbflags::RtsControl(dcb.Flags);
    // termios has no DTR handshake, DSR flow or RTS toggling.
    if (dtr == 2 || dtr == 3) return "DTR handshaking" + invalid;
    if (rts == 3) return "RTS toggling" + invalid;
    if (dcb.Flags & (dcbflags::fOutxDsrFlow | dcbflags::fDsrSensitivity))
      return "DSR flow control" + invalid;
    const bool hardwareFlow = rts == 2 || (dcb.Flags & dcbflags::fOutxCtsFlow);

    // Binary mode: no line editing, echo, signals or translation of bytes.
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF | IXANY | INPCK | IGNPAR);
    if (dcb.Flags & dcbflags::fParity) t.c_iflag |= INPCK;
    if (dcb.Flags & dcbflags::fOutX) t.c_iflag |= IXON;
    if (dcb.Flags & dcbflags::fInX) t.c_iflag |= IXOFF;
    t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag &= ~static_cast<tcflag_t>(CBAUD | CIBAUD | CSIZE | PARENB | PARODD | CMSPAR |
                                        CSTOPB | CRTSCTS);
    t.c_cflag |= BOTHER | size | parity | stop | CREAD | CLOCAL;
    if (hardwareFlow) t.c_cflag |= CRTSCTS;
    t.c_ispeed = dcb.BaudRate;
    t.c_ospeed = dcb.BaudRate;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    t.c_cc[VSTART] = static_cast<cc_t>(dcb.XonChar);
    t.c_cc[VSTOP] = static_cast<cc_t>(dcb.XoffChar);
    if (::ioctl(Fd_.Get(), TCSETS2, &t) != 0)
      return LineText(dcb) + ": " + ErrorText(errno);

    // The driver may adjust what it cannot do instead of failing (a pseudo-terminal keeps 8 data
    // bits and no parity whatever it is asked); compare with what it took.
    termios2 got{};
    if (!GetLine(Fd_.Get(), got)) return "cannot read the line settings: " + ErrorText(errno);
    std::string kept = KeptText(t.c_cflag, got.c_cflag);
    if (!SpeedTaken(dcb.BaudRate, got.c_ospeed))
      kept += (kept.empty() ? "" : ", ") + std::to_string(dcb.BaudRate) + " baud (it set " +
              std::to_string(got.c_ospeed) + ")";
    if (!kept.empty())
      return "the device did not take " + kept + ", though the system reported no error";

    if (!hardwareFlow && !SetModemLine(Fd_.Get(), TIOCM_RTS, rts == 1))
      return std::string(rts == 1 ? "raising" : "lowering") + " RTS: " + ErrorText(errno);
    if (!SetModemLine(Fd_.Get(), TIOCM_DTR, dtr == 1))
      return std::string(dtr == 1 ? "raising" : "lowering") + " DTR: " + ErrorText(errno);
    return {};
  }

 public:
  // The kernel sizes a tty's queues itself.
  bool SetupComm(std::uint32_t, std::uint32_t) override { return static_cast<bool>(Fd_); }

  bool SetCommTimeouts(const TCommTimeouts& timeouts) override {
    Timeouts_ = timeouts;
    return static_cast<bool>(Fd_);
  }

  std::optional<std::uint32_t> BytesWaiting() override {
    if (!Fd_) return std::nullopt;
    if (Streaming_) {
      const std::size_t size = Buffer_.Size();
      return static_cast<std::uint32_t>(std::min<std::size_t>(size, UINT32_MAX));
    }
    // A hung-up line reports nothing waiting, for ever: ask for the hang-up as well.
    pollfd p{Fd_.Get(), POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) &&
        !(p.revents & POLLIN))
      Buffer_.MarkLost(ErrorText(EIO));
    int waiting = 0;
    if (::ioctl(Fd_.Get(), FIONREAD, &waiting) != 0 || waiting < 0) {
      if (DeviceGone(errno)) Buffer_.MarkLost(ErrorText(errno));
      return std::nullopt;
    }
    return static_cast<std::uint32_t>(waiting);
  }

  std::uint32_t Read(std::uint8_t* buffer, std::uint32_t count) override {
    if (!Fd_ || count == 0) return 0;
    if (Streaming_) return static_cast<std::uint32_t>(Buffer_.Take(buffer, count));
    for (;;) {
      const ssize_t n = ::read(Fd_.Get(), buffer, count);
      if (n >= 0) return static_cast<std::uint32_t>(n);
      if (errno == EINTR) continue;
      if (DeviceGone(errno)) Buffer_.MarkLost(ErrorText(errno));
      return 0;
    }
  }

  bool StartReader(std::size_t capacity) override {
    if (!Fd_) return false;
    if (Streaming_) return true;
    Stop_ = TUniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!Stop_) return false;
    Buffer_.SetCapacity(capacity);
    Streaming_ = true;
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

  // Bounded as a Windows write with these time-outs: multiplier per byte plus the constant.
  std::uint32_t Write(const std::uint8_t* data, std::uint32_t count) override {
    if (!Fd_ || Lost()) return 0;
    using Clock = std::chrono::steady_clock;
    const auto limit = std::chrono::milliseconds(
        static_cast<std::uint64_t>(Timeouts_.WriteTotalTimeoutMultiplier) * count +
        Timeouts_.WriteTotalTimeoutConstant);
    const bool bounded = Timeouts_.WriteTotalTimeoutMultiplier != 0 ||
                         Timeouts_.WriteTotalTimeoutConstant != 0;
    const Clock::time_point deadline = Clock::now() + limit;
    std::uint32_t written = 0;
    int error = ETIMEDOUT;
    while (written < count) {
      const ssize_t n = ::write(Fd_.Get(), data + written, count - written);
      if (n > 0) {
        written += static_cast<std::uint32_t>(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
        error = errno;
        if (DeviceGone(error)) Buffer_.MarkLost(ErrorText(error));
        break;
      }
      int timeout = -1;
      if (bounded) {
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) break;
        timeout = left > 60000 ? 60000 : static_cast<int>(left);
      }
      pollfd pfd{Fd_.Get(), POLLOUT, 0};
      if (::poll(&pfd, 1, timeout) < 0 && errno != EINTR) {
        error = errno;
        break;
      }
    }
    if (written < count) LastErrorText_ = ErrorText(error);
    return written;
  }

  void Purge() override {
    if (!Fd_) return;
    ::ioctl(Fd_.Get(), TCFLSH, TCIOFLUSH);
    Buffer_.Clear();
  }

  void Close() override {
    if (!Fd_) return;
    if (Streaming_) {
      const std::uint64_t one = 1;
      const ssize_t written = ::write(Stop_.Get(), &one, sizeof one);
      static_cast<void>(written);
      Reader_.Join();
      Streaming_ = false;
    }
    // Exclusive mode stays on the tty while anyone else holds it open; give it back.
    ::ioctl(Fd_.Get(), TIOCNXCL);
    ::flock(Fd_.Get(), LOCK_UN);
    Fd_.Reset();
  }

 private:
  // The reader's thread: blocks in poll() until bytes, a hang-up or the stop signal come.
  void ReadContinuously() {
    std::vector<std::uint8_t> chunk(ReadChunk);
    int failures = 0;
    const auto failed = [&](int error) {
      if (DeviceGone(error) || ++failures >= FailuresBeforeLoss) {
        Buffer_.MarkLost(ErrorText(error));
        return true;
      }
      std::this_thread::sleep_for(PauseAfterFailure);
      return false;
    };
    for (;;) {
      pollfd p[2] = {{Fd_.Get(), POLLIN, 0}, {Stop_.Get(), POLLIN, 0}};
      if (::poll(p, 2, -1) < 0) {
        if (errno == EINTR) continue;
        if (failed(errno)) return;
        continue;
      }
      if (p[1].revents != 0) return;
      if (p[0].revents & POLLNVAL) {
        Buffer_.MarkLost(ErrorText(EBADF));
        return;
      }
      const ssize_t n = ::read(Fd_.Get(), chunk.data(), chunk.size());
      if (n > 0) {
        Buffer_.Append(chunk.data(), static_cast<std::size_t>(n));
        failures = 0;
        continue;
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      // A tty hang-up reads as the end of the file.
      const int error = n < 0 ? errno : (p[0].revents & (POLLHUP | POLLERR)) ? EIO : EAGAIN;
      if (failed(error)) return;
    }
  }

  TUniqueFd Fd_;
  TCommTimeouts Timeouts_;
  std::string LastErrorText_;
  // The reader's buffer, and the loss of the device whether a reader runs or not.
  TReceiveBuffer Buffer_;
  TUniqueFd Stop_;
  bool Streaming_ = false;
  TJoiningThread Reader_;
};

}  // namespace

// Exclusive twice over: TIOCEXCL turns away other openers (except privileged ones) and the lock
// turns away every process that also locks, the privileged ones and this one included.
std::unique_ptr<ISerialDevice> TSystemSerialPorts::OpenDevice(const std::string& path,
                                                              std::string* errorText) {
  const auto fail = [errorText](int error) -> std::unique_ptr<ISerialDevice> {
    if (errorText != nullptr) *errorText = ErrorText(error);
    return nullptr;
  };
  if (path.empty()) return fail(ENOENT);
  TUniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return fail(errno);
  termios2 t{};
  if (!GetLine(fd.Get(), t)) return fail(errno);
  // A lock held elsewhere is a device in use, whatever flock calls it.
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) return fail(errno == EWOULDBLOCK ? EBUSY : errno);
  if (::ioctl(fd.Get(), TIOCEXCL) != 0) return fail(errno);
  if (errorText != nullptr) errorText->clear();
  return std::make_unique<TPosixSerialDevice>(std::move(fd));
}

// The names Wine gives the ports on Linux.
std::string TSystemSerialPorts::DefaultDevicePath(TCommPort port) {
  if (port < 1 || port > 254) return {};
  return "/dev/ttyS" + std::to_string(static_cast<unsigned>(port) - 1);
}

}  // namespace tavgps
