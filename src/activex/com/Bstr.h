#pragma once
// TBstr owns one automation string; the text conversions between the component's 8-bit text and
// UTF-16 use the ANSI code page of the calling thread's locale.
#include <windows.h>

#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

class TBstr {
 public:
  TBstr() = default;
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  TBstr(TBstr&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  TBstr& operator=(TBstr&& o) noexcept {
    if (this != &o) {
      Reset();
      s_ = std::exchange(o.s_, nullptr);
    }
    return *this;
  }
  ~TBstr() { Reset(); }

  // Adopts a string that the caller already owns.
  static TBstr Attach(BSTR s) {
    TBstr r;
    r.s_ = s;
    return r;
  }
  // A copy of the UTF-16 text; the empty text gives a null BSTR. Raises std::bad_alloc.
  static TBstr FromWide(std::wstring_view text);
  // The 8-bit text converted with the thread's ANSI code page; empty gives a null BSTR.
  // Raises std::bad_alloc when no string can be allocated.
  static TBstr FromAnsi(std::string_view text);
  // UTF-8 text (the component's paths and the messages that carry them on Windows), whatever
  // the thread's code page; empty gives a null BSTR. Raises std::bad_alloc.
  static TBstr FromUtf8(std::string_view text);

  BSTR Get() const { return s_; }
  BSTR Detach() { return std::exchange(s_, nullptr); }
  BSTR* Receive() {
    Reset();
    return &s_;
  }
  void Reset() {
    if (BSTR s = std::exchange(s_, nullptr)) SysFreeString(s);
  }

 private:
  BSTR s_ = nullptr;
};

// The BSTR as 8-bit text in the thread's ANSI code page; null is the empty text, and a character
// the code page lacks becomes its default character.
std::string BstrToAnsi(BSTR text);
// The BSTR as UTF-8; null is the empty text.
std::string BstrToUtf8(BSTR text);
// UTF-16 of 8-bit text in the thread's ANSI code page.
std::wstring AnsiToWide(std::string_view text);
// UTF-16 of UTF-8 text; an invalid sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
