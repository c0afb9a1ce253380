#pragma once
// The window's texts into a UTF-8 file, one line each, for tests and for the record.
#include <string>
#include <vector>

bool WriteLabelDump(const std::wstring& path, const std::vector<std::wstring>& lines);
