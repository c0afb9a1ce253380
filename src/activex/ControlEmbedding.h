#pragma once
// The embedding and persistence interfaces of the control (IOleObject, IOleInPlaceObject,
// IOleInPlaceActiveObject, IOleControl, IViewObject2, IPersistStreamInit, IPersistStorage,
// IPersistPropertyBag, IQuickActivate, ISpecifyPropertyPages), served for the control object.
#include <windows.h>
#include <ole2.h>

namespace tavgps {
class TTavGPSReceiverX;
}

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
};
