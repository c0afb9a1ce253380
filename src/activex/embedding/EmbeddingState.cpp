// The embedding state of one control, and its settings in a stream, which the stream and the
// storage forms share.
#include "activex/embedding/EmbeddingState.h"

#include <string>
#include <string_view>
#include <vector>

#include "settings/PersistSettings.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/com/Bstr.h"
#include "activex/com/ErrorTrap.h"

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

// Why saved settings were refused, for the host's error information.
const wchar_t* SettingsErrorText(tavgps::TSettingsError error) {
  switch (error) {
    case tavgps::TSettingsError::None: break;
    case tavgps::TSettingsError::Truncated:
      return L"The saved settings are cut short: the stream ends before the length its header gives.";
    case tavgps::TSettingsError::NotSettings:
      return L"The stream holds no saved settings of this control (its header is not theirs).";
    case tavgps::TSettingsError::UnsupportedVersion:
      return L"The saved settings are of a format version this control cannot read.";
    case tavgps::TSettingsError::BadChecksum:
      return L"The saved settings are damaged: their checksum does not match.";
    case tavgps::TSettingsError::BadRecord:
      return L"The saved settings are damaged: a record overruns them, repeats or has the wrong "
             L"length.";
    case tavgps::TSettingsError::BadValue:
      return L"The saved settings hold a value outside its property's range.";
  }
  return L"The saved settings cannot be read.";
}

HRESULT Refused(HRESULT status, std::wstring_view why) {
  return ReportFailure(status, why, IID_IPersistStreamInit);
}

}  // namespace

// Every refusal leaves error information that says what is wrong with the stream.
HRESULT TEmbeddingState::LoadSettings(IStream* stream) {
  if (!stream) return E_POINTER;
  // Read into a buffer and decode into a temporary: nothing reaches the component unless the
  // whole encoding is there and valid.
  std::vector<std::uint8_t> bytes(tavgps::SettingsHeaderSize);
  HRESULT hr = ReadExactly(stream, bytes.data(), static_cast<ULONG>(bytes.size()));
  if (hr == E_FAIL) return Refused(hr, L"The saved settings are cut short: the stream ends "
                                       L"inside their header.");
  if (FAILED(hr)) return hr;
  const tavgps::THeaderInfo header = tavgps::ReadSettingsHeader(bytes.data(), bytes.size());
  if (header.Error != tavgps::TSettingsError::None)
    return Refused(E_FAIL, SettingsErrorText(header.Error));
  bytes.resize(tavgps::SettingsHeaderSize + header.BodySize);
  hr = ReadExactly(stream, bytes.data() + tavgps::SettingsHeaderSize, header.BodySize);
  if (hr == E_FAIL) return Refused(hr, SettingsErrorText(tavgps::TSettingsError::Truncated));
  if (FAILED(hr)) return hr;
  const tavgps::TDecodedSettings decoded = tavgps::DecodeSettings(bytes.data(), bytes.size());
  if (decoded.Error != tavgps::TSettingsError::None)
    return Refused(E_FAIL, SettingsErrorText(decoded.Error));
  std::string message;
  if (!tavgps::ApplySettings(Component, decoded.Settings, &message))
    return Refused(E_FAIL, AnsiToWide(message));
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
