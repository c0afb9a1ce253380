/*
 * Carries the control's settings to and from a stream by forwarding to the shared embedding state,
 * with Guarded around the calls that load, save, measure or reset them.
 */
#include "activex/persistence/PersistStream.h"

#include "settings/PersistSettings.h"
#include "activex/com/ErrorTrap.h"
#include "activex/embedding/EmbeddingState.h"

HRESULT TPersistStreamPart::GetClassID(CLSID* pClassID) { return s_.GetClassID(pClassID); }

HRESULT TPersistStreamPart::IsDirty() { return s_.IsDirty() ? S_OK : S_FALSE; }

HRESULT TPersistStreamPart::Load(LPSTREAM pStm) {
  return Guarded([&] { return s_.LoadSettings(pStm); });
}

HRESULT TPersistStreamPart::Save(LPSTREAM pStm, BOOL fClearDirty) {
  return Guarded([&] { return s_.SaveSettings(pStm, fClearDirty != FALSE); });
}

HRESULT TPersistStreamPart::GetSizeMax(ULARGE_INTEGER* pCbSize) {
  if (!pCbSize) return E_POINTER;
  return Guarded([&] {
    // Measured by encoding the settings as they stand, so the figure describes this moment, not a
    // fixed ceiling.
    pCbSize->QuadPart = tavgps::EncodeSettings(tavgps::CaptureSettings(s_.Component)).size();
    return S_OK;
  });
}

HRESULT TPersistStreamPart::InitNew() {
  return Guarded([&] {
    s_.InitNew();
    return S_OK;
  });
}
