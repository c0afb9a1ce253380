/*
 * Gathers the embedding side of one control in a single TEmbeddingState, which contains an object
 * for each interface group. Every such part refers back to the state, so what one interface sets
 * is seen by the others, and parts call each other through it, as quick activation does with the
 * OLE object and the view. Their IUnknown calls go to Outer, which gives all the interfaces one
 * identity and one lifetime. Guard turns exceptions into status codes at the COM boundary.
 */
#pragma once
// What the embedding interfaces of one control share: the container's site and sinks, the
// extent, the in-place state and window, and the persistence baseline; and the parts, one per
// interface group, whose IUnknown is the control's.
#include <windows.h>
#include <ocidl.h>
#include <ole2.h>
#include <olectl.h>

#include <new>

#include "activex/ComPtr.h"
#include "activex/EmbeddingWindow.h"
#include "settings/PersistFormat.h"

namespace tavgps {
class TTavGPSReceiverX;
}

// Declared ahead because the parts hold a reference to the state while the state contains the
// parts.
struct TEmbeddingState;

// An interface part of the control: its IUnknown is the control's controlling unknown.
template <class... Interfaces>
class TDelegatingPart : public Interfaces... {
 public:
  // Only binds the reference: the state is still under construction when its parts are built.
  explicit TDelegatingPart(TEmbeddingState& state) : s_(state) {}
  // A part's address is handed out as an interface pointer, so it must not be copied or moved.
  TDelegatingPart(const TDelegatingPart&) = delete;
  TDelegatingPart& operator=(const TDelegatingPart&) = delete;
  // Asking any part gives the answer the control itself would give, as COM's identity rule
  // demands.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  // Counts on the control. A part has no count of its own, so a client holding just one interface
  // keeps the whole control alive.
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

 protected:
  // Protected, so nobody can delete a part through this base; parts are members of the state and
  // end with it.
  ~TDelegatingPart() = default;
  TEmbeddingState& s_;
};

// Quick activation calls SetClientSite, SetExtent and GetExtent here directly, so a change to them
// affects both ways of embedding.
class TOleObjectPart final : public TDelegatingPart<IOleObject> {
 public:
  using TDelegatingPart::TDelegatingPart;
  // Quick activation passes on the container's site unchecked, null included, and stops with this
  // status when it fails.
  HRESULT STDMETHODCALLTYPE SetClientSite(IOleClientSite* pClientSite) override;
  HRESULT STDMETHODCALLTYPE GetClientSite(IOleClientSite** ppClientSite) override;
  HRESULT STDMETHODCALLTYPE SetHostNames(LPCOLESTR szContainerApp,
                                         LPCOLESTR szContainerObj) override;
  HRESULT STDMETHODCALLTYPE Close(DWORD dwSaveOption) override;
  HRESULT STDMETHODCALLTYPE SetMoniker(DWORD dwWhichMoniker, IMoniker* pmk) override;
  HRESULT STDMETHODCALLTYPE GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker,
                                       IMoniker** ppmk) override;
  HRESULT STDMETHODCALLTYPE InitFromData(IDataObject* pDataObject, BOOL fCreation,
                                         DWORD dwReserved) override;
  HRESULT STDMETHODCALLTYPE GetClipboardData(DWORD dwReserved,
                                             IDataObject** ppDataObject) override;
  HRESULT STDMETHODCALLTYPE DoVerb(LONG iVerb, LPMSG lpmsg, IOleClientSite* pActiveSite,
                                   LONG lindex, HWND hwndParent, LPCRECT lprcPosRect) override;
  HRESULT STDMETHODCALLTYPE EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) override;
  HRESULT STDMETHODCALLTYPE Update() override;
  HRESULT STDMETHODCALLTYPE IsUpToDate() override;
  HRESULT STDMETHODCALLTYPE GetUserClassID(CLSID* pClsid) override;
  HRESULT STDMETHODCALLTYPE GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) override;
  HRESULT STDMETHODCALLTYPE SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
  HRESULT STDMETHODCALLTYPE Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) override;
  HRESULT STDMETHODCALLTYPE Unadvise(DWORD dwConnection) override;
  HRESULT STDMETHODCALLTYPE EnumAdvise(IEnumSTATDATA** ppenumAdvise) override;
  HRESULT STDMETHODCALLTYPE GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;
  HRESULT STDMETHODCALLTYPE SetColorScheme(LOGPALETTE* pLogpal) override;
};

// Both interfaces derive from IOleWindow, so the object contains that base twice. One set of
// overrides serves both, but a cast to IOleWindow or IUnknown must go through one of the two
// interfaces or it is ambiguous.
class TInPlaceObjectPart final
    : public TDelegatingPart<IOleInPlaceObject, IOleInPlaceActiveObject> {
 public:
  using TDelegatingPart::TDelegatingPart;
  // IOleWindow, shared by both interfaces
  HRESULT STDMETHODCALLTYPE GetWindow(HWND* phwnd) override;
  HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL fEnterMode) override;
  // IOleInPlaceObject
  HRESULT STDMETHODCALLTYPE InPlaceDeactivate() override;
  HRESULT STDMETHODCALLTYPE UIDeactivate() override;
  HRESULT STDMETHODCALLTYPE SetObjectRects(LPCRECT lprcPosRect, LPCRECT lprcClipRect) override;
  HRESULT STDMETHODCALLTYPE ReactivateAndUndo() override;
  // IOleInPlaceActiveObject
  HRESULT STDMETHODCALLTYPE TranslateAccelerator(LPMSG lpmsg) override;
  HRESULT STDMETHODCALLTYPE OnFrameWindowActivate(BOOL fActivate) override;
  HRESULT STDMETHODCALLTYPE OnDocWindowActivate(BOOL fActivate) override;
  HRESULT STDMETHODCALLTYPE ResizeBorder(LPCRECT prcBorder, IOleInPlaceUIWindow* pUIWindow,
                                         BOOL fFrameWindow) override;
  HRESULT STDMETHODCALLTYPE EnableModeless(BOOL fEnable) override;
};

class TViewObjectPart final : public TDelegatingPart<IViewObject2> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE Draw(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                 DVTARGETDEVICE* ptd, HDC hdcTargetDev, HDC hdcDraw,
                                 LPCRECTL lprcBounds, LPCRECTL lprcWBounds,
                                 BOOL(STDMETHODCALLTYPE* pfnContinue)(ULONG_PTR dwContinue),
                                 ULONG_PTR dwContinue) override;
  HRESULT STDMETHODCALLTYPE GetColorSet(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                        DVTARGETDEVICE* ptd, HDC hicTargetDev,
                                        LOGPALETTE** ppColorSet) override;
  HRESULT STDMETHODCALLTYPE Freeze(DWORD dwDrawAspect, LONG lindex, void* pvAspect,
                                   DWORD* pdwFreeze) override;
  HRESULT STDMETHODCALLTYPE Unfreeze(DWORD dwFreeze) override;
  // Quick activation registers the container's sink here for the content aspect with no flags, and
  // ignores the result.
  HRESULT STDMETHODCALLTYPE SetAdvise(DWORD aspects, DWORD advf, IAdviseSink* pAdvSink) override;
  HRESULT STDMETHODCALLTYPE GetAdvise(DWORD* pAspects, DWORD* pAdvf,
                                      IAdviseSink** ppAdvSink) override;
  HRESULT STDMETHODCALLTYPE GetExtent(DWORD dwDrawAspect, LONG lindex, DVTARGETDEVICE* ptd,
                                      LPSIZEL lpsizel) override;
};

class TOleControlPart final : public TDelegatingPart<IOleControl, ISpecifyPropertyPages> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE GetControlInfo(CONTROLINFO* pCI) override;
  HRESULT STDMETHODCALLTYPE OnMnemonic(MSG* pMsg) override;
  HRESULT STDMETHODCALLTYPE OnAmbientPropertyChange(DISPID dispID) override;
  // Calls nest: TRUE adds one to FreezeCount and FALSE takes one off, stopping at zero. Freeze,
  // freeze, unfreeze leaves 1.
  HRESULT STDMETHODCALLTYPE FreezeEvents(BOOL bFreeze) override;
  // Succeeds with an empty list and a null array, so the caller has nothing to free.
  HRESULT STDMETHODCALLTYPE GetPages(CAUUID* pPages) override;
};

// Does in one call what a container otherwise does in several: sets the site, the view sink and
// the event sink, then reports the control's status flags.
class TQuickActivatePart final : public TDelegatingPart<IQuickActivate> {
 public:
  using TDelegatingPart::TDelegatingPart;
  // A pQaControl->cbSize that is too small is refused before anything changes. A failing site ends
  // the call, while a refused event sink leaves dwEventCookie 0 and the call still succeeds.
  HRESULT STDMETHODCALLTYPE QuickActivate(QACONTAINER* pQaContainer,
                                          QACONTROL* pQaControl) override;
  HRESULT STDMETHODCALLTYPE SetContentExtent(LPSIZEL pSizel) override;
  HRESULT STDMETHODCALLTYPE GetContentExtent(LPSIZEL pSizel) override;
};

class TPersistStreamPart final : public TDelegatingPart<IPersistStreamInit> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  // By the COM contract S_OK means changed and S_FALSE unchanged. Both pass SUCCEEDED, so compare
  // with S_OK; the state's own IsDirty returns a plain bool.
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE Load(LPSTREAM pStm) override;
  // With fClearDirty FALSE the container is saving a copy, and the baseline must stay as it was.
  HRESULT STDMETHODCALLTYPE Save(LPSTREAM pStm, BOOL fClearDirty) override;
  HRESULT STDMETHODCALLTYPE GetSizeMax(ULARGE_INTEGER* pCbSize) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;
};

class TPersistStoragePart final : public TDelegatingPart<IPersistStorage> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE IsDirty() override;
  HRESULT STDMETHODCALLTYPE InitNew(IStorage* pStg) override;
  HRESULT STDMETHODCALLTYPE Load(IStorage* pStg) override;
  HRESULT STDMETHODCALLTYPE Save(IStorage* pStgSave, BOOL fSameAsLoad) override;
  // By the COM contract a null pStgNew means that the storage held before stays in use, which is
  // possible only if it was not given up by HandsOffStorage.
  HRESULT STDMETHODCALLTYPE SaveCompleted(IStorage* pStgNew) override;
  HRESULT STDMETHODCALLTYPE HandsOffStorage() override;

 private:
  // The storage protocol: Normal holds the storage; after Save nothing may be written to it
  // until SaveCompleted; HandsOff holds none.
  enum TStorageState { ssUninitialized, ssNormal, ssNoScribble, ssHandsOffFromNormal,
                       // The two HandsOff values remember which state was left, which a single
                       // value would lose.
                       ssHandsOffAfterSave };
  TStorageState state_ = ssUninitialized;
  // A counted reference, so entering a HandsOff state means releasing it, or the container could
  // not replace the storage.
  TComPtr<IStorage> storage_;
};

class TPersistPropertyBagPart final : public TDelegatingPart<IPersistPropertyBag> {
 public:
  using TDelegatingPart::TDelegatingPart;
  HRESULT STDMETHODCALLTYPE GetClassID(CLSID* pClassID) override;
  HRESULT STDMETHODCALLTYPE InitNew() override;
  HRESULT STDMETHODCALLTYPE Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
  HRESULT STDMETHODCALLTYPE Save(IPropertyBag* pPropBag, BOOL fClearDirty,
                                 BOOL fSaveAllProperties) override;

 private:
  HRESULT LoadFrom(IPropertyBag* bag, IErrorLog* log);
  // The container's fSaveAllProperties is not passed on, so the body cannot depend on it.
  HRESULT SaveTo(IPropertyBag* bag, bool clearDirty);
};

struct TEmbeddingState {
  TEmbeddingState(IUnknown* outer, tavgps::TTavGPSReceiverX& component);
  ~TEmbeddingState();
  // The parts refer back to this object, so it has to stay where it was built.
  TEmbeddingState(const TEmbeddingState&) = delete;
  TEmbeddingState& operator=(const TEmbeddingState&) = delete;

  // ---- in place (EmbeddingInPlace.cpp) ----
  // Activates in place in site's window, then UI-activates when asked. OLEOBJ_S_CANNOT_DOVERB_NOW
  // when the site does not allow in-place activation.
  HRESULT InPlaceActivate(IOleClientSite* site, bool uiActivate);
  HRESULT InPlaceDeactivate();
  HRESULT UIDeactivate();
  // Takes references, so a caller with the interface's pointers must deal with null first.
  HRESULT SetObjectRects(const RECT& pos, const RECT& clip);
  // Tells the view sink that the picture changed.
  void ViewChanged();

  // ---- persistence (PersistStream.cpp) ----
  // The stream holds the settings at its current position; a failure changes nothing.
  HRESULT LoadSettings(IStream* stream);
  HRESULT SaveSettings(IStream* stream, bool clearDirty);
  bool IsDirty() const;
  void InitNew();
  HRESULT GetClassID(CLSID* clsid) const;

  // A plain pointer: a counted reference from the control to itself would keep its count from
  // reaching zero.
  IUnknown* const Outer;
  tavgps::TTavGPSReceiverX& Component;

  TComPtr<IOleClientSite> ClientSite;
  // Serves the sinks of IOleObject::Advise, which are separate from the one view sink below.
  TComPtr<IOleAdviseHolder> AdviseHolder;
  TComPtr<IAdviseSink> ViewSink;
  // Kept with the sink because IViewObject2::GetAdvise has to hand back all three.
  DWORD ViewAspects = 0;
  DWORD ViewAdvf = 0;
  // Has no initialiser here, so the constructor must set it. One unit is 0.01 mm: 32 pixels at 96
  // dpi are 32 * 2540 / 96 = 846.67, rounded to 847.
  SIZEL Extent;  // HIMETRIC

  TComPtr<IOleInPlaceSite> InPlaceSite;
  TComPtr<IOleInPlaceFrame> Frame;
  // May be null while in place: a site whose document window is its frame window gives none.
  TComPtr<IOleInPlaceUIWindow> UIWindow;
  bool InPlaceActive = false;
  // By the OLE rules this implies InPlaceActive, so UI deactivation comes before in-place
  // deactivation.
  bool UIActive = false;
  RECT PosRect = {};
  TControlWindow Window;
  bool Visible = true;
  bool Enabled = true;
  LONG FreezeCount = 0;

  tavgps::TPersistedSettings Baseline;  // as last loaded, initialised or saved with clear-dirty

  // The parts are declared after the data they use. Members are destroyed in reverse order, so the
  // parts go first.
  TOleObjectPart OleObject;
  TInPlaceObjectPart InPlaceObject;
  TViewObjectPart ViewObject;
  TOleControlPart OleControl;
  TQuickActivatePart QuickActivate;
  TPersistStreamPart PersistStream;
  TPersistStoragePart PersistStorage;
  TPersistPropertyBagPart PersistPropertyBag;
};

// Defined down here because the bodies read Outer, which needs the complete TEmbeddingState.
template <class... Interfaces>
HRESULT STDMETHODCALLTYPE TDelegatingPart<Interfaces...>::QueryInterface(REFIID riid,
                                                                          void** ppv) {
  return s_.Outer->QueryInterface(riid, ppv);
}
template <class... Interfaces>
ULONG STDMETHODCALLTYPE TDelegatingPart<Interfaces...>::AddRef() {
  return s_.Outer->AddRef();
}
template <class... Interfaces>
ULONG STDMETHODCALLTYPE TDelegatingPart<Interfaces...>::Release() {
  return s_.Outer->Release();
}

// Runs f, an entry's body, so that no exception leaves the COM call: allocation failure gives
// E_OUTOFMEMORY, anything else E_UNEXPECTED.
template <class F>
HRESULT Guard(F f) {
  try {
    // The status f returns passes through unchanged, failures included.
    return f();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// The status flags of the control (OLEMISC_RECOMPOSEONRESIZE | CANTLINKINSIDE | INSIDEOUT |
// ACTIVATEWHENVISIBLE | SETCLIENTSITEFIRST), as registered.
constexpr DWORD ControlMiscStatus = 131473;
// The extent before a container sets one: 32 x 32 pixels at 96 dpi, in HIMETRIC.
constexpr LONG DefaultExtentHimetric = 847;
