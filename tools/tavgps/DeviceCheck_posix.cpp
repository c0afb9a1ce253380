#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "base/PosixHandles.h"
#include "tavgps/DeviceCheck.h"

namespace tavgps::tool {
namespace {

// The kernel's console (console=ttyS0 on many virtual machines) is the first legacy port there:
// setting it to a receiver's line would take the console over. Asked before anything opens it.
bool IsSystemConsole(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return false;
  const std::string device = resolved;
  const std::string name = device.substr(device.rfind('/') + 1);
  if (device == "/dev/console" || device == "/dev/tty0") return true;
  std::ifstream flag("/sys/class/tty/" + name + "/console");
  char value = 0;
  return flag.get(value) && value == 'Y';
}

}  // namespace

std::string DeviceProblem(const std::string& path) {
  if (IsSystemConsole(path)) return "it is the system console, not a receiver's port";
  const TUniqueFd fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!fd) return std::strerror(errno);
  termios line{};
  if (::tcgetattr(fd.Get(), &line) != 0) return std::strerror(errno);
  // The 8250 driver has a node for every legacy port, with or without a UART behind it; such
  // a port opens and then never receives anything.
  serial_struct serial{};
  if (path.rfind("/dev/ttyS", 0) == 0 && ::ioctl(fd.Get(), TIOCGSERIAL, &serial) == 0 &&
      serial.type == PORT_UNKNOWN)
    return "no UART behind this port";
  if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
    return errno == EWOULDBLOCK ? std::string("in use by another program: ") + kSharedReceiverHint
                                : std::strerror(errno);
  ::flock(fd.Get(), LOCK_UN);
  return {};
}

}  // namespace tavgps::tool
