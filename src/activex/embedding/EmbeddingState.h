#pragma once
// What the embedding interfaces of one control share: the container's site and sinks, the
// extent, the in-place state and window, and the persistence baseline; and the parts, one per
// interface group, whose IUnknown is the control's.
#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include "settings/PersistFormat.h"
#include "activex/com/ComPtr.h"
#include "activex/embedding/ControlWindow.h"
#include "activex/embedding/InPlaceObject.h"
#include "activex/embedding/OleControl.h"
#include "activex/embedding/OleObject.h"
#include "activex/embedding/QuickActivate.h"
#include "activex/embedding/ViewObject.h"
#include "activex/persistence/PersistPropertyBag.h"
#include "activex/persistence/PersistStorage.h"
#include "activex/persistence/PersistStream.h"

namespace tavgps {
class TTavGPSReceiverX;
}

struct TEmbeddingState {
  TEmbeddingState(IUnknown* outer, tavgps::TTavGPSReceiverX& component);
  ~TEmbeddingState();
  TEmbeddingState(const TEmbeddingState&) = delete;
  TEmbeddingState& operator=(const TEmbeddingState&) = delete;

  // ---- in place (InPlaceObject.cpp) ----
  // Activates in place in site's window, then UI-activates when asked. OLEOBJ_S_CANNOT_DOVERB_NOW
  // when the site does not allow in-place activation.
  HRESULT InPlaceActivate(IOleClientSite* site, bool uiActivate);
  HRESULT InPlaceDeactivate();
  HRESULT UIDeactivate();
  HRESULT SetObjectRects(const RECT& pos, const RECT& clip);
  // Tells the view sink that the picture changed.
  void ViewChanged();

  // ---- persistence (EmbeddingState.cpp) ----
  // The stream holds the settings at its current position; a failure changes nothing.
  HRESULT LoadSettings(IStream* stream);
  HRESULT SaveSettings(IStream* stream, bool clearDirty);
  bool IsDirty() const;
  void InitNew();
  HRESULT GetClassID(CLSID* clsid) const;

  IUnknown* const Outer;
  tavgps::TTavGPSReceiverX& Component;

  TComPtr<IOleClientSite> ClientSite;
  TComPtr<IOleAdviseHolder> AdviseHolder;
  TComPtr<IAdviseSink> ViewSink;
  DWORD ViewAspects = 0;
  DWORD ViewAdvf = 0;
  SIZEL Extent;  // HIMETRIC

  TComPtr<IOleInPlaceSite> InPlaceSite;
  TComPtr<IOleInPlaceFrame> Frame;
  TComPtr<IOleInPlaceUIWindow> UIWindow;
  bool InPlaceActive = false;
  bool UIActive = false;
  RECT PosRect = {};
  TControlWindow Window;
  bool Visible = true;
  bool Enabled = true;
  LONG FreezeCount = 0;

  tavgps::TPersistedSettings Baseline;  // as last loaded, initialised or saved with clear-dirty

  TOleObjectPart OleObject;
  TInPlaceObjectPart InPlaceObject;
  TViewObjectPart ViewObject;
  TOleControlPart OleControl;
  TQuickActivatePart QuickActivate;
  TPersistStreamPart PersistStream;
  TPersistStoragePart PersistStorage;
  TPersistPropertyBagPart PersistPropertyBag;
};

// The extent before a container sets one: 32 x 32 pixels at 96 dpi, in HIMETRIC.
constexpr LONG DefaultExtentHimetric = 847;
