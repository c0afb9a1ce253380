/*
 * Routes a request for an embedding or persistence interface to the part of the shared state that
 * implements it, and passes visibility and enabled changes on to the control's window. The state
 * object owns the parts, the window and the freeze count; this class only forwards to it. Both
 * setters store the flag even when there is no window, because in-place activation reads it when
 * it creates one.
 */
#include "activex/embedding/ControlEmbedding.h"

#include "activex/embedding/EmbeddingState.h"

TControlEmbedding::TControlEmbedding(IUnknown* outer, tavgps::TTavGPSReceiverX& component)
    : state_(std::make_unique<TEmbeddingState>(outer, component)) {}

// Defined here, where TEmbeddingState is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
TControlEmbedding::~TControlEmbedding() = default;

// IID_IUnknown is not among the cases and gets E_NOINTERFACE, so the control object has to answer
// it itself to keep a single identity.
HRESULT TControlEmbedding::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  TEmbeddingState& s = *state_;
  IUnknown* found = nullptr;
  if (riid == IID_IOleObject) {
    found = static_cast<IOleObject*>(&s.OleObject);
  } else if (riid == IID_IOleInPlaceObject || riid == IID_IOleWindow) {
    // IOleWindow is a base of both in-place interfaces, so the cast must name one of them; a plain
    // conversion would be ambiguous.
    found = static_cast<IOleInPlaceObject*>(&s.InPlaceObject);
  } else if (riid == IID_IOleInPlaceActiveObject) {
    found = static_cast<IOleInPlaceActiveObject*>(&s.InPlaceObject);
  } else if (riid == IID_IViewObject || riid == IID_IViewObject2) {
    found = static_cast<IViewObject2*>(&s.ViewObject);
  } else if (riid == IID_IOleControl) {
    found = static_cast<IOleControl*>(&s.OleControl);
  } else if (riid == IID_ISpecifyPropertyPages) {
    found = static_cast<ISpecifyPropertyPages*>(&s.OleControl);
  } else if (riid == IID_IQuickActivate) {
    found = static_cast<IQuickActivate*>(&s.QuickActivate);
  } else if (riid == IID_IPersistStreamInit) {
    found = static_cast<IPersistStreamInit*>(&s.PersistStream);
  } else if (riid == IID_IPersistStorage) {
    found = static_cast<IPersistStorage*>(&s.PersistStorage);
  } else if (riid == IID_IPersistPropertyBag) {
    found = static_cast<IPersistPropertyBag*>(&s.PersistPropertyBag);
  } else if (riid == IID_IPersist) {
    // Several parts derive from IPersist; the stream part answers for all of them.
    found = static_cast<IPersistStreamInit*>(&s.PersistStream);
  }
  *ppv = found;
  if (!found) return E_NOINTERFACE;
  // The part forwards AddRef to the outer unknown, so the reference counts against the whole
  // control.
  found->AddRef();
  return S_OK;
}

void TControlEmbedding::SetVisible(bool visible) {
  state_->Visible = visible;
  // SW_SHOWNA shows the window without activating it, so the focus stays where it is.
  if (HWND w = state_->Window.Get()) ShowWindow(w, visible ? SW_SHOWNA : SW_HIDE);
}

void TControlEmbedding::SetEnabled(bool enabled) {
  state_->Enabled = enabled;
  if (HWND w = state_->Window.Get()) EnableWindow(w, enabled);
}

HWND TControlEmbedding::Window() const { return state_->Window.Get(); }

bool TControlEmbedding::EventsFrozen() const { return state_->FreezeCount > 0; }
