/*
 * Converts between BSTRs, UTF-16 and 8-bit text. The 8-bit factories widen first and then allocate
 * through FromWide. Each code-page conversion calls the Windows API twice, to measure and then to
 * fill, with explicit lengths, so embedded NULs survive and no terminator is counted.
 */
#include "activex/com/Bstr.h"

#include <climits>
#include <new>

TBstr TBstr::FromWide(std::wstring_view text) {
  if (text.empty()) return TBstr();
  // Keeps the byte count, two per character, within a UINT: 2147483647 characters make 4294967294
  // bytes.
  if (text.size() > UINT_MAX / 2) throw std::bad_alloc();
  BSTR s = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
  if (!s) throw std::bad_alloc();
  return Attach(s);
}

TBstr TBstr::FromAnsi(std::string_view text) { return FromWide(AnsiToWide(text)); }

TBstr TBstr::FromUtf8(std::string_view text) { return FromWide(Utf8ToWide(text)); }

std::wstring AnsiToWide(std::string_view text) {
  // The API fails on a zero length, so empty text returns early.
  if (text.empty()) return std::wstring();
  if (text.size() > INT_MAX) throw std::bad_alloc();
  const int n = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), n, nullptr, 0);
  if (wide <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_THREAD_ACP, 0, text.data(), n, out.data(), wide);
  return out;
}

std::wstring Utf8ToWide(std::string_view text) {
  if (text.empty()) return std::wstring();
  if (text.size() > INT_MAX) throw std::bad_alloc();
  const int n = static_cast<int>(text.size());
  // Counts UTF-16 units, not characters: a four-byte sequence yields two, a surrogate pair.
  const int wide = MultiByteToWideChar(CP_UTF8, 0, text.data(), n, nullptr, 0);
  if (wide <= 0) return std::wstring();
  std::wstring out(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), n, out.data(), wide);
  return out;
}

std::string BstrToAnsi(BSTR text) {
  const UINT length = text ? SysStringLen(text) : 0;
  // Oversized input gives empty text here, whereas the widening functions throw.
  if (length == 0 || length > INT_MAX) return std::string();
  const int n = static_cast<int>(length);
  const int bytes = WideCharToMultiByte(CP_THREAD_ACP, 0, text, n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_THREAD_ACP, 0, text, n, out.data(), bytes, nullptr, nullptr);
  return out;
}

std::string BstrToUtf8(BSTR text) {
  const UINT length = text ? SysStringLen(text) : 0;
  if (length == 0 || length > INT_MAX) return std::string();
  const int n = static_cast<int>(length);
  // CP_UTF8 requires both trailing default-character arguments to be null. The euro sign, one
  // unit, measures three bytes.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, n, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return std::string();
  std::string out(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, n, out.data(), bytes, nullptr, nullptr);
  return out;
}
