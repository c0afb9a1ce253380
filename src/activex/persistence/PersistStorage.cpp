// The settings in a structured storage (IPersistStorage), for document containers: one stream
// "Contents" holding the stream form.
#include "activex/persistence/PersistStorage.h"

#include "settings/PersistSettings.h"
#include "activex/com/ErrorTrap.h"
#include "activex/embedding/EmbeddingState.h"

namespace {

constexpr wchar_t ContentsStream[] = L"Contents";

}  // namespace

HRESULT TPersistStoragePart::GetClassID(CLSID* pClassID) { return s_.GetClassID(pClassID); }

HRESULT TPersistStoragePart::IsDirty() { return s_.IsDirty() ? S_OK : S_FALSE; }

HRESULT TPersistStoragePart::InitNew(IStorage* pStg) {
  if (!pStg) return E_POINTER;
  if (state_ != ssUninitialized) return CO_E_ALREADYINITIALIZED;
  const HRESULT hr = Guarded([&] {
    s_.InitNew();
    return S_OK;
  });
  if (FAILED(hr)) return hr;
  storage_ = TComPtr<IStorage>(pStg);
  state_ = ssNormal;
  return S_OK;
}

HRESULT TPersistStoragePart::Load(IStorage* pStg) {
  if (!pStg) return E_POINTER;
  if (state_ != ssUninitialized) return CO_E_ALREADYINITIALIZED;
  TComPtr<IStream> stream;
  HRESULT hr = pStg->OpenStream(ContentsStream, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                stream.Receive());
  if (FAILED(hr)) return hr;
  hr = Guarded([&] { return s_.LoadSettings(stream.Get()); });
  if (FAILED(hr)) return hr;
  storage_ = TComPtr<IStorage>(pStg);
  state_ = ssNormal;
  return S_OK;
}

HRESULT TPersistStoragePart::Save(IStorage* pStgSave, BOOL fSameAsLoad) {
  if (!pStgSave) return E_POINTER;
  if (state_ != ssNormal) return E_UNEXPECTED;
  TComPtr<IStream> stream;
  HRESULT hr = pStgSave->CreateStream(ContentsStream,
                                      STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                      stream.Receive());
  if (FAILED(hr)) return hr;
  // Saved into its own storage, the control is clean; saved elsewhere ("save a copy as"), it
  // stays dirty until SaveCompleted hands it that storage.
  hr = Guarded([&] { return s_.SaveSettings(stream.Get(), fSameAsLoad != FALSE); });
  if (FAILED(hr)) return hr;
  state_ = ssNoScribble;
  return S_OK;
}

HRESULT TPersistStoragePart::SaveCompleted(IStorage* pStgNew) {
  switch (state_) {
    case ssNoScribble:
      break;
    case ssHandsOffAfterSave:
    case ssHandsOffFromNormal:
      if (!pStgNew) return E_INVALIDARG;  // the old storage was given up: a new one is needed
      break;
    default:
      return E_UNEXPECTED;
  }
  if (pStgNew) {
    storage_ = TComPtr<IStorage>(pStgNew);
    s_.Baseline = tavgps::CaptureSettings(s_.Component);
  }
  state_ = ssNormal;
  return S_OK;
}

HRESULT TPersistStoragePart::HandsOffStorage() {
  storage_.Reset();
  state_ = state_ == ssNoScribble ? ssHandsOffAfterSave : ssHandsOffFromNormal;
  return S_OK;
}
