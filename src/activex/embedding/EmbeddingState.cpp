// The embedding state of one control, and its settings in a stream, which the stream and the
// storage forms share.
#include "activex/embedding/EmbeddingState.h"

#include <vector>

#include "settings/PersistSettings.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"

TEmbeddingState::TEmbeddingState(IUnknown* outer, tavgps::TTavGPSReceiverX& component)
    : Outer(outer),
      Component(component),
      Extent{DefaultExtentHimetric, DefaultExtentHimetric},
      Baseline(tavgps::CaptureSettings(component)),
      OleObject(*this, outer),
      InPlaceObject(*this, outer),
      ViewObject(*this, outer),
      OleControl(*this, outer),
      QuickActivate(*this, outer),
      PersistStream(*this, outer),
      PersistStorage(*this, outer),
      PersistPropertyBag(*this, outer) {}

// The window goes before the sites; a container that never deactivated us is not called back.
TEmbeddingState::~TEmbeddingState() { Window.Destroy(); }

namespace {

// Reads exactly size bytes; a stream that ends early is a failed load (E_FAIL).
HRESULT ReadExactly(IStream* stream, std::uint8_t* into, ULONG size) {
  ULONG done = 0;
  while (done < size) {
    ULONG got = 0;
    const HRESULT hr = stream->Read(into + done, size - done, &got);
    if (FAILED(hr)) return hr;
    if (got == 0) return E_FAIL;
    done += got;
  }
  return S_OK;
}

}  // namespace

HRESULT TEmbeddingState::LoadSettings(IStream* stream) {
  if (!stream) return E_POINTER;
  // Read into a buffer and decode into a temporary: nothing reaches the component unless the
  // whole encoding is there and valid.
  std::vector<std::uint8_t> bytes(tavgps::SettingsHeaderSize);
  HRESULT hr = ReadExactly(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
  if (FAILED(hr)) return hr;
  const tavgps::THeaderInfo header = tavgps::ReadSettingsHeader(bytes.data(), bytes.size());
  if (header.Error != tavgps::TSettingsError::None) return E_FAIL;
  bytes.resize(tavgps::SettingsHeaderSize + header.BodySize);
  hr = ReadExactly(stream, bytes.data() + tavgps::SettingsHeaderSize, header.BodySize);
  if (FAILED(hr)) return hr;
  const tavgps::TDecodedSettings decoded = tavgps::DecodeSettings(bytes.data(), bytes.size());
  if (decoded.Error != tavgps::TSettingsError::None) return E_FAIL;
  if (!tavgps::ApplySettings(Component, decoded.Settings)) return E_FAIL;
  Baseline = decoded.Settings;
  return S_OK;
}

HRESULT TEmbeddingState::SaveSettings(IStream* stream, bool clearDirty) {
  if (!stream) return E_POINTER;
  const tavgps::TPersistedSettings now = tavgps::CaptureSettings(Component);
  const std::vector<std::uint8_t> bytes = tavgps::EncodeSettings(now);
  ULONG written = 0;
  const HRESULT hr = stream->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written);
  if (FAILED(hr)) return hr;
  if (written != bytes.size()) return STG_E_MEDIUMFULL;
  if (clearDirty) Baseline = now;
  return S_OK;
}

bool TEmbeddingState::IsDirty() const {
  return tavgps::CaptureSettings(Component) != Baseline;
}

void TEmbeddingState::InitNew() {
  // Defaults are always a valid framing, and a closed control refuses none of them.
  tavgps::ApplySettings(Component, tavgps::TPersistedSettings{});
  Baseline = tavgps::CaptureSettings(Component);
}

HRESULT TEmbeddingState::GetClassID(CLSID* clsid) const {
  if (!clsid) return E_POINTER;
  *clsid = CLSID_TavGPSReceiverAX;
  return S_OK;
}
