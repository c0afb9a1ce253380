#pragma once
// Owners for the COM references, strings and descriptions that reading and writing type libraries
// hands out, shared by the reorder tool and its test.
#include <windows.h>

#include <oaidl.h>
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <utility>

namespace typelib {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& o) : p_(o.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
  ComPtr& operator=(ComPtr o) noexcept {
    std::swap(p_, o.p_);
    return *this;
  }
  ~ComPtr() { Reset(); }

  void Reset() {
    if (T* p = std::exchange(p_, nullptr)) p->Release();
  }
  T** Receive() {
    Reset();
    return &p_;
  }
  template <class U>
  HRESULT As(ComPtr<U>& out) const {
    return p_ ? p_->QueryInterface(__uuidof(U), reinterpret_cast<void**>(out.Receive()))
              : E_POINTER;
  }
  T* Get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }

 private:
  T* p_ = nullptr;
};

class Bstr {
 public:
  Bstr() = default;
  explicit Bstr(const wchar_t* text) : s_(text ? SysAllocString(text) : nullptr) {}
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  Bstr(Bstr&& o) noexcept : s_(std::exchange(o.s_, nullptr)) {}
  Bstr& operator=(Bstr&& o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }
  ~Bstr() { SysFreeString(s_); }

  BSTR* Receive() {
    SysFreeString(std::exchange(s_, nullptr));
    return &s_;
  }
  BSTR Get() const { return s_; }
  // Null and empty read the same: oleaut32 hands out either for "no text".
  std::wstring Text() const { return s_ ? std::wstring(s_, SysStringLen(s_)) : std::wstring(); }

 private:
  BSTR s_ = nullptr;
};

// One description borrowed from an ITypeInfo / ITypeLib, handed back when the owner goes.
template <class Owner, class Desc, void (STDMETHODCALLTYPE Owner::*Free)(Desc*)>
class Borrowed {
 public:
  Borrowed() = default;
  Borrowed(const Borrowed&) = delete;
  Borrowed& operator=(const Borrowed&) = delete;
  Borrowed(Borrowed&& o) noexcept : owner_(std::move(o.owner_)), d_(std::exchange(o.d_, nullptr)) {}
  ~Borrowed() {
    if (d_) (owner_.Get()->*Free)(d_);
  }
  // The owner is kept alive for as long as the description is held.
  Desc** Receive(const ComPtr<Owner>& owner) {
    if (d_) (owner_.Get()->*Free)(d_);
    d_ = nullptr;
    owner_ = owner;
    return &d_;
  }
  Desc* operator->() const { return d_; }
  Desc* Get() const { return d_; }

 private:
  ComPtr<Owner> owner_;
  Desc* d_ = nullptr;
};

using TypeAttr = Borrowed<ITypeInfo, TYPEATTR, &ITypeInfo::ReleaseTypeAttr>;
using FuncDesc = Borrowed<ITypeInfo, FUNCDESC, &ITypeInfo::ReleaseFuncDesc>;
using VarDesc = Borrowed<ITypeInfo, VARDESC, &ITypeInfo::ReleaseVarDesc>;
using LibAttr = Borrowed<ITypeLib, TLIBATTR, &ITypeLib::ReleaseTLibAttr>;

// A CUSTDATA block filled by ITypeInfo2/ITypeLib2::GetAll*CustData.
class CustData {
 public:
  CustData() = default;
  CustData(const CustData&) = delete;
  CustData& operator=(const CustData&) = delete;
  ~CustData() { ClearCustData(&d_); }
  CUSTDATA* Receive() {
    ClearCustData(&d_);
    d_ = CUSTDATA{};
    return &d_;
  }
  const CUSTDATA& Get() const { return d_; }

 private:
  CUSTDATA d_{};
};

class Variant {
 public:
  Variant() { VariantInit(&v_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  ~Variant() { VariantClear(&v_); }
  VARIANT* Get() { return &v_; }

 private:
  VARIANT v_;
};

inline std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

inline std::wstring GuidText(const GUID& g) {
  wchar_t text[40] = {};
  StringFromGUID2(g, text, 40);
  return text;
}

// Build systems hand over Unix paths; under Wine drive Z: is the Unix root.
inline std::wstring WindowsPath(std::wstring path) {
  if (!path.empty() && path[0] == L'/') path = L"Z:" + path;
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

}  // namespace typelib
