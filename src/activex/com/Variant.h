#pragma once
// Owners of a VARIANT and of an EXCEPINFO: what they hold is freed when they go.
#include <windows.h>

#include <oleauto.h>

class TVariant {
 public:
  TVariant() { VariantInit(&v_); }
  ~TVariant() { VariantClear(&v_); }
  TVariant(const TVariant&) = delete;
  TVariant& operator=(const TVariant&) = delete;
  VARIANT* Get() { return &v_; }

 private:
  VARIANT v_;
};

class TExcepInfo {
 public:
  TExcepInfo() : e_{} {}
  ~TExcepInfo() { Clear(); }
  TExcepInfo(const TExcepInfo&) = delete;
  TExcepInfo& operator=(const TExcepInfo&) = delete;
  EXCEPINFO* Get() { return &e_; }
  void Clear() {
    SysFreeString(e_.bstrSource);
    SysFreeString(e_.bstrDescription);
    SysFreeString(e_.bstrHelpFile);
    e_ = EXCEPINFO{};
  }

 private:
  EXCEPINFO e_;
};
