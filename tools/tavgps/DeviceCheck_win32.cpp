/*
 * Tries a port by opening it and reading its line settings; the first call that fails supplies the
 * reason, and an empty string means both worked.
 */
#include <windows.h>

#include "base/Win32Handles.h"
#include "tavgps/DeviceCheck.h"

namespace tavgps::tool {
namespace {

std::string SystemMessage(DWORD code) {
  char text[512] = {};
  const DWORD length =
      ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code,
                       0, text, sizeof text, nullptr);
  std::string message(text, length);
  // System messages end in a full stop and a line break; without them the caller can continue the
  // sentence.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message.empty() ? "error " + std::to_string(code) : message;
}

}  // namespace

std::string DeviceProblem(const std::string& path) {
  const TUniqueFileHandle device(::CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                               nullptr, OPEN_EXISTING, 0, nullptr));
  if (!device) {
    // Read at once, as a later call may overwrite it.
    const DWORD error = ::GetLastError();
    // What Windows answers for a port that another program has open.
    if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION)
      return SystemMessage(error) + ", in use by another program? " + kSharedReceiverHint;
    return SystemMessage(error);
  }
  DCB line{};
  line.DCBlength = sizeof line;
  // An ordinary file opens too, but has no line settings and is refused here.
  if (!::GetCommState(device.Get(), &line)) return SystemMessage(::GetLastError());
  return {};
}

}  // namespace tavgps::tool
