#pragma once
// The host's owners of what it borrows from Windows and COM: a handle freed by its own function,
// an interface pointer, a BSTR. The host needs nothing of the control's sources, only the header
// made from its type library, so it brings these with it.
#include <windows.h>
#include <oleauto.h>
#include <unknwn.h>

#include <string>
#include <utility>

// A handle of type Handle, freed by Free when the owner goes. Null and INVALID_HANDLE_VALUE are
// both "nothing owned": Windows reports a failure with one or the other.
template <class Handle, auto Free>
class TOwned {
 public:
  TOwned() = default;
  explicit TOwned(Handle h) : h_(h) {}
  TOwned(TOwned&& o) noexcept : h_(std::exchange(o.h_, Handle{})) {}
  TOwned& operator=(TOwned&& o) noexcept {
    if (this != &o) Reset(std::exchange(o.h_, Handle{}));
    return *this;
  }
  TOwned(const TOwned&) = delete;
  TOwned& operator=(const TOwned&) = delete;
  ~TOwned() { Reset(); }

  Handle Get() const { return h_; }
  explicit operator bool() const { return Valid(h_); }
  void Reset(Handle h = Handle{}) {
    if (Valid(h_)) Free(h_);
    h_ = h;
  }
  // Gives up ownership without freeing (the handle went by itself).
  Handle Release() { return std::exchange(h_, Handle{}); }

 private:
  static bool Valid(Handle h) {
    return h != Handle{} && reinterpret_cast<HANDLE>(h) != INVALID_HANDLE_VALUE;
  }
  Handle h_{};
};

using TUniqueWindow = TOwned<HWND, ::DestroyWindow>;
using TUniqueGdiObject = TOwned<HGDIOBJ, ::DeleteObject>;
using TUniqueDC = TOwned<HDC, ::DeleteDC>;
using TUniqueFileHandle = TOwned<HANDLE, ::CloseHandle>;
using TUniqueLocalMemory = TOwned<HLOCAL, ::LocalFree>;

// An interface pointer, released when the owner goes.
template <class T>
class TComPtr {
 public:
  TComPtr() = default;
  TComPtr(const TComPtr&) = delete;
  TComPtr& operator=(const TComPtr&) = delete;
  TComPtr(TComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  TComPtr& operator=(TComPtr&& o) noexcept {
    if (this != &o) {
      Reset();
      p_ = std::exchange(o.p_, nullptr);
    }
    return *this;
  }
  ~TComPtr() { Reset(); }

  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  void Reset() {
    if (p_) std::exchange(p_, nullptr)->Release();
  }
  // For a call that returns an interface: whatever was held is released first.
  T** Receive() {
    Reset();
    return &p_;
  }
  void** ReceiveVoid() { return reinterpret_cast<void**>(Receive()); }

 private:
  T* p_ = nullptr;
};

// A BSTR, freed when the owner goes; the null BSTR is the empty text.
class TBstr {
 public:
  TBstr() = default;
  TBstr(const TBstr&) = delete;
  TBstr& operator=(const TBstr&) = delete;
  TBstr(TBstr&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  ~TBstr() { SysFreeString(s_); }

  static TBstr FromWide(const std::wstring& text) {
    TBstr b;
    if (!text.empty()) b.s_ = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return b;
  }
  BSTR Get() const { return s_; }
  std::wstring Text() const { return s_ ? std::wstring(s_, SysStringLen(s_)) : std::wstring(); }
  BSTR* Receive() {
    SysFreeString(std::exchange(s_, nullptr));
    return &s_;
  }

 private:
  BSTR s_ = nullptr;
};
