#include <windows.h>

#include <iterator>
#include <string>

#include "base/Win32Handles.h"
#include "receiver/LogFile.h"
#include "receiver/WideText_win32.h"

namespace tavgps {

namespace {

// The system's text for the error, in UTF-8, without its closing period and line end.
TLogWrite Failed(DWORD error) {
  wchar_t buffer[512];
  DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                           error, 0, buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
  while (n > 0 && (buffer[n - 1] == L'\r' || buffer[n - 1] == L'\n' || buffer[n - 1] == L' ' ||
                   buffer[n - 1] == L'.')) {
    --n;
  }
  if (n == 0) return {false, "system error " + std::to_string(error)};
  return {false, Utf8FromWide(std::wstring_view(buffer, n))};
}

// False when the last byte of a non-empty file is not a line feed; true when it cannot be read.
bool EndsInLineFeed(HANDLE file, LONGLONG size) {
  if (size == 0) return true;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(size - 1);
  at.OffsetHigh = static_cast<DWORD>((size - 1) >> 32);
  char last = '\n';
  DWORD got = 0;
  return !ReadFile(file, &last, 1, &got, &at) || got != 1 || last == '\n';
}

}  // namespace

TLogWrite AppendLogRecord(const std::string& path, std::string_view record) {
  // The wide path: a folder named outside the ANSI code page has no 8-bit name to open.
  const std::wstring widePath = WideFromUtf8(path);
  TUniqueFileHandle file(CreateFileW(widePath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                                     FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return Failed(GetLastError());
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return Failed(GetLastError());
  std::string data;
  if (!EndsInLineFeed(file.Get(), size.QuadPart)) data = "\r\n";
  data += record;
  LARGE_INTEGER none{};
  if (!SetFilePointerEx(file.Get(), none, nullptr, FILE_END)) return Failed(GetLastError());
  DWORD wrote = 0;
  const BOOL ok =
      WriteFile(file.Get(), data.data(), static_cast<DWORD>(data.size()), &wrote, nullptr);
  if (!ok || wrote != data.size()) {
    // A short write without an error is a full disk that had room for part of the record.
    const DWORD error = ok ? ERROR_DISK_FULL : GetLastError();
    if (SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN)) SetEndOfFile(file.Get());
    return Failed(error);
  }
  // A close that fails is a record that may not have reached the file.
  if (!CloseHandle(file.Release())) return Failed(GetLastError());
  return {true, {}};
}

}  // namespace tavgps
