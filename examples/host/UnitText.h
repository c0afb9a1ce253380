#pragma once
// The host's texts of values with their units: what the window and the event printer show.
#include <string>

// 48.1173, 'N','S' -> 48°07.038'N; the minutes keep three decimals and never round up to 60.
std::wstring DegreesMinutesText(double decimalDegrees, wchar_t positive, wchar_t negative);
std::wstring LatitudeText(double decimalDegrees);
std::wstring LongitudeText(double decimalDegrees);

// printf into a wide string (short texts only: one line of the window).
std::wstring Format(const wchar_t* format, ...);

// UTF-16 to UTF-8, for standard output and the label dump.
std::string Utf8(const std::wstring& text);

// The kind of fix from GGA's quality and GSA's mode: "no fix", "2D", "3D" or "DGPS".
std::wstring FixKindText(long quality, long mode);

// A variant time (days since 1899-12-30) as "2024-06-15 10:30:04"; "(none)" before 1901.
std::wstring DateTimeText(double variantTime);
