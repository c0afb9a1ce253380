#pragma once
// TDelegatingPart: one interface group of the control, held inside its embedding state. Its
// IUnknown is the control's controlling unknown, so the part has no reference count of its own.
#include <windows.h>

#include <unknwn.h>

struct TEmbeddingState;

template <class... Interfaces>
class TDelegatingPart : public Interfaces... {
 public:
  TDelegatingPart(TEmbeddingState& state, IUnknown* outer) : s_(state), outer_(outer) {}
  TDelegatingPart(const TDelegatingPart&) = delete;
  TDelegatingPart& operator=(const TDelegatingPart&) = delete;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    return outer_->QueryInterface(riid, ppv);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return outer_->AddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return outer_->Release(); }

 protected:
  ~TDelegatingPart() = default;
  TEmbeddingState& s_;

 private:
  IUnknown* outer_;
};
