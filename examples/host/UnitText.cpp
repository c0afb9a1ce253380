/*
 * Turns numbers into the texts the host shows, mostly through Format, and converts wide text to
 * UTF-8 for output.
 */
#include "host/UnitText.h"

#include <windows.h>
#include <oleauto.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>

std::wstring Format(const wchar_t* format, ...) {
  wchar_t text[256];
  va_list args;
  va_start(args, format);
  // Returns a negative number when the text and its terminator don't fit in 256 characters; the
  // result is then empty, not cut short.
  const int n = std::vswprintf(text, 256, format, args);
  va_end(args);
  return n < 0 ? std::wstring() : std::wstring(text, static_cast<size_t>(n));
}

std::wstring DegreesMinutesText(double decimalDegrees, wchar_t positive, wchar_t negative) {
  const wchar_t hemisphere = decimalDegrees < 0 ? negative : positive;
  // Rounded to thousandths of a minute first, so that 59.9996' carries into the degree.
  const long long milliMinutes = std::llround(std::fabs(decimalDegrees) * 60000.0);
  // 48.1173 becomes 2887038 thousandths: 48 degrees, and the remaining 7038 make 7.038 minutes.
  // 59.9996 minutes round to 60000, which adds a degree and leaves 00.000.
  const long long degrees = milliMinutes / 60000;
  const double minutes = static_cast<double>(milliMinutes % 60000) / 1000.0;
  return Format(L"%lld\u00B0%06.3f'%lc", degrees, minutes, hemisphere);
}

std::wstring LatitudeText(double decimalDegrees) {
  return DegreesMinutesText(decimalDegrees, L'N', L'S');
}

std::wstring LongitudeText(double decimalDegrees) {
  return DegreesMinutesText(decimalDegrees, L'E', L'W');
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call only asks for the size. The explicit length keeps a terminator out of the count
  // and the result.
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                    nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  if (n > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &s[0], n,
                        nullptr, nullptr);
  }
  return s;
}

std::wstring FixKindText(long quality, long mode) {
  // Quality is tested before mode, so 2 gives DGPS even when the mode is 3.
  if (quality <= 0) return L"no fix";
  if (quality == 2) return L"DGPS";
  return mode == 3 ? L"3D" : L"2D";
}

std::wstring DateTimeText(double variantTime) {
  SYSTEMTIME t = {};
  // The control starts from 1900-01-01 until a sentence brings a date.
  if (!VariantTimeToSystemTime(variantTime, &t) || t.wYear <= 1900) return L"(none)";
  return Format(L"%04u-%02u-%02u %02u:%02u:%02u", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                t.wSecond);
}
