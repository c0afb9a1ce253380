#pragma once
// IPersistStorage: the stream form inside a structured storage, for document containers.
#include <windows.h>
#include <ole2.h>

#include "activex/com/ComPtr.h"
#include "activex/embedding/DelegatingPart.h"

class TPersistStoragePart final : public TDelegatingPart<IPersistStorage> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE InitNew(IStorage* pStg) override;
  HRESULT STDMETHODCALLTYPE Load(IStorage* pStg) override;
  HRESULT STDMETHODCALLTYPE Save(IStorage* pStgSave, BOOL fSameAsLoad) override;
  HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* pStgNew) override;
  HRESULT STDMETHODCALLTYPE HandsOffStorage() override;

 private:
  // The storage protocol: Normal holds the storage; after Save nothing may be written to it
  // until SaveCompleted; HandsOff holds none.
  enum TStorageState { ssUninitialized, ssNormal, ssNoScribble, ssHandsOffFromNormal,
                       ssHandsOffAfterSave };
  TStorageState state_ = ssUninitialized;
  TComPtr<IStorage> storage_;
};
