// The UTF-8 conversion that LogLastError's message goes through: a path with characters that no
// ANSI code page holds together arrives whole, and it is not what the thread's code page makes of
// the same bytes.
#include "activex/com/Bstr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "Cannot write to C:\Ωmega\日本\NMEA.log." in UTF-8.
const char kUtf8[] =
    "Cannot write to C:\\\xCE\xA9mega\\\xE6\x97\xA5\xE6\x9C\xAC\\NMEA.log.";
const wchar_t kWide[] = L"Cannot write to C:\\\x03A9mega\\\x65E5\x672C\\NMEA.log.";

TEST(BstrTest, Utf8TextKeepsCharactersOutsideTheCodePage) {
  const TBstr text = TBstr::FromUtf8(kUtf8);
  ASSERT_NE(text.Get(), nullptr);
  EXPECT_EQ(std::wstring(text.Get(), SysStringLen(text.Get())), std::wstring(kWide));
  EXPECT_EQ(Utf8ToWide(kUtf8), std::wstring(kWide));
  // The single-byte code pages read the same bytes as other characters.
  if (GetACP() != CP_UTF8) EXPECT_NE(AnsiToWide(kUtf8), std::wstring(kWide));
}

TEST(BstrTest, EmptyUtf8TextIsTheNullString) {
  const TBstr text = TBstr::FromUtf8("");
  EXPECT_EQ(text.Get(), nullptr);
  EXPECT_EQ(Utf8ToWide(""), std::wstring());
}

}  // namespace
