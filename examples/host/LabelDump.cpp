/*
 * Joins the lines into one UTF-8 text, a newline after each, and writes it in a single call over
 * whatever the path held; a short write counts as failure.
 */
#include "host/LabelDump.h"

#include <windows.h>

#include "host/Owners.h"
#include "host/UnitText.h"

bool WriteLabelDump(const std::wstring& path, const std::vector<std::wstring>& lines) {
  TUniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr,
                                             CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return false;
  std::string text;
  for (const std::wstring& line : lines) text += Utf8(line) + "\n";
  DWORD written = 0;
  return WriteFile(file.Get(), text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
         written == text.size();
}
