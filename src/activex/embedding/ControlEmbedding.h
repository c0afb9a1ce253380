#pragma once
// The embedding and persistence interfaces of the control (IOleObject, IOleInPlaceObject,
// IOleInPlaceActiveObject, IOleControl, IViewObject2, IPersistStreamInit, IPersistStorage,
// IPersistPropertyBag, IQuickActivate, ISpecifyPropertyPages), served for the control object.
#include <windows.h>
#include <ole2.h>

#include <memory>

namespace tavgps {
class TTavGPSReceiverX;
}

struct TEmbeddingState;

class TControlEmbedding {
 public:
  // outer: the control's controlling IUnknown, to which every interface here delegates
  // AddRef, Release and QueryInterface.
  TControlEmbedding(IUnknown* outer, tavgps::TTavGPSReceiverX& component);
  ~TControlEmbedding();
  TControlEmbedding(const TControlEmbedding&) = delete;
  TControlEmbedding& operator=(const TControlEmbedding&) = delete;

  // S_OK with an AddRef'ed pointer when riid is one of the interfaces above, else E_NOINTERFACE.
  HRESULT QueryInterface(REFIID riid, void** ppv);

  // The control's Visible and Enabled state, applied to its window while it is in place (and
  // to the window it creates later).
  void SetVisible(bool visible);
  void SetEnabled(bool enabled);
  // The control's window while it is active in place, else null.
  HWND Window() const;
  // True while the container has frozen the control's events (IOleControl::FreezeEvents).
  bool EventsFrozen() const;

 private:
  std::unique_ptr<TEmbeddingState> state_;
};
