/*
 * Plays the container's side of OLE embedding and the receiving side of control events. TLogSite
 * answers for several interfaces with one object, so calls made through any of them that are
 * logged land in one list and their relative order can be checked. Some stubs, such as GetMoniker
 * and GetContainer, answer without logging. In both classes Release only counts down and deletes
 * nothing, so the objects must outlive every reference the control holds.
 */
#include "activex/support/EmbeddingSite.h"

#include <gtest/gtest.h>

namespace {

constexpr wchar_t SiteClass[] = L"TavGPSTestContainer";

HWND MakeContainerWindow() {
  WNDCLASSW wc = {};
  wc.lpfnWndProc = DefWindowProcW;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = SiteClass;
  wc.hbrBackground = GetSysColorBrush(COLOR_WINDOW);
  // From the second site on, this fails because the class already exists, which is harmless: the
  // first registration still serves. Any real failure shows up as a null window in the
  // constructor.
  RegisterClassW(&wc);
  return CreateWindowExW(0, SiteClass, L"container", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                         420, 340, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
}

}  // namespace

TLogSite::TLogSite() : window_(MakeContainerWindow()) {
  if (!window_) ADD_FAILURE() << "no container window, error " << GetLastError();
}

TLogSite::~TLogSite() {
  if (window_) DestroyWindow(window_);
}

// Swapping leaves the log empty, so the next Take returns only later calls.
std::vector<std::string> TLogSite::Take() {
  std::vector<std::string> taken;
  taken.swap(calls_);
  return taken;
}

HRESULT TLogSite::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  void* found = nullptr;
  // Each base carries its own IUnknown, but COM identity needs the same pointer for every IUnknown
  // query, so one base is fixed for it.
  if (riid == IID_IUnknown || riid == IID_IOleClientSite) {
    found = static_cast<IOleClientSite*>(this);
  } else if (riid == IID_IOleInPlaceSite || riid == IID_IOleWindow) {
    // IOleWindow is a base of both the in-place site and the frame; queries for it get the site's.
    found = static_cast<IOleInPlaceSite*>(this);
  } else if (riid == IID_IOleControlSite) {
    found = static_cast<IOleControlSite*>(this);
  } else if (riid == IID_IOleInPlaceFrame || riid == IID_IOleInPlaceUIWindow) {
    found = static_cast<IOleInPlaceFrame*>(this);
  } else if (riid == IID_IAdviseSink) {
    found = static_cast<IAdviseSink*>(this);
  }
  *ppv = found;
  if (!found) return E_NOINTERFACE;
  AddRef();
  return S_OK;
}

HRESULT TLogSite::SaveObject() {
  Log("SaveObject");
  return S_OK;
}
HRESULT TLogSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
  if (ppmk) *ppmk = nullptr;
  return E_NOTIMPL;
}
HRESULT TLogSite::GetContainer(IOleContainer** ppContainer) {
  if (ppContainer) *ppContainer = nullptr;
  return E_NOINTERFACE;
}
HRESULT TLogSite::ShowObject() {
  Log("ShowObject");
  return S_OK;
}
HRESULT TLogSite::OnShowWindow(BOOL fShow) {
  Log(fShow ? "OnShowWindow(true)" : "OnShowWindow(false)");
  return S_OK;
}
HRESULT TLogSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// This one override serves both the site and the frame, so the log does not show which was asked.
HRESULT TLogSite::GetWindow(HWND* phwnd) {
  Log("GetWindow");
  if (!phwnd) return E_POINTER;
  *phwnd = window_;
  return S_OK;
}

HRESULT TLogSite::CanInPlaceActivate() {
  Log("CanInPlaceActivate");
  // S_FALSE means refusal yet passes SUCCEEDED, so a control must compare with S_OK to notice it.
  return AllowInPlace ? S_OK : S_FALSE;
}
HRESULT TLogSite::OnInPlaceActivate() {
  Log("OnInPlaceActivate");
  return S_OK;
}
HRESULT TLogSite::OnUIActivate() {
  Log("OnUIActivate");
  return S_OK;
}
HRESULT TLogSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                   LPRECT lprcPosRect, LPRECT lprcClipRect,
                                   LPOLEINPLACEFRAMEINFO lpFrameInfo) {
  Log("GetWindowContext");
  // All pointers are checked before anything is written, so a failed call hands out no reference.
  if (!ppFrame || !ppDoc || !lprcPosRect || !lprcClipRect || !lpFrameInfo) return E_POINTER;
  *ppFrame = static_cast<IOleInPlaceFrame*>(this);
  // This reference belongs to the caller; until it is released, Refs() stays one higher.
  AddRef();
  *ppDoc = nullptr;  // the frame is the document window too
  *lprcPosRect = PosRect;
  *lprcClipRect = ClipRect;
  lpFrameInfo->fMDIApp = FALSE;
  lpFrameInfo->hwndFrame = window_;
  lpFrameInfo->haccel = nullptr;
  lpFrameInfo->cAccelEntries = 0;
  return S_OK;
}
HRESULT TLogSite::OnUIDeactivate(BOOL) {
  Log("OnUIDeactivate");
  return S_OK;
}
HRESULT TLogSite::OnInPlaceDeactivate() {
  Log("OnInPlaceDeactivate");
  return S_OK;
}
// The requested rectangle is ignored: PosRect keeps its value and the control is not told to
// resize.
HRESULT TLogSite::OnPosRectChange(LPCRECT) {
  Log("OnPosRectChange");
  return S_OK;
}

HRESULT TLogSite::OnControlInfoChanged() {
  Log("OnControlInfoChanged");
  return S_OK;
}
HRESULT TLogSite::GetExtendedControl(IDispatch** ppDisp) {
  if (ppDisp) *ppDisp = nullptr;
  return E_NOTIMPL;
}
HRESULT TLogSite::OnFocus(BOOL fGotFocus) {
  Log(fGotFocus ? "OnFocus(true)" : "OnFocus(false)");
  return S_OK;
}

HRESULT TLogSite::SetBorderSpace(LPCBORDERWIDTHS widths) {
  Log(widths ? "SetBorderSpace(widths)" : "SetBorderSpace(null)");
  return S_OK;
}
HRESULT TLogSite::SetActiveObject(IOleInPlaceActiveObject* pActiveObject, LPCOLESTR) {
  Log(pActiveObject ? "SetActiveObject(object)" : "SetActiveObject(null)");
  // Stored without AddRef, so it does not prolong the object's life and may be dereferenced only
  // while that object exists.
  ActiveObject = pActiveObject;
  return S_OK;
}

void TLogSite::OnViewChange(DWORD dwAspect, LONG lindex) {
  // A change of the whole content view (aspect 1, index -1) is logged as "OnViewChange(1,-1)".
  Log("OnViewChange(" + std::to_string(dwAspect) + "," + std::to_string(lindex) + ")");
}

void PumpMessages() {
  MSG msg;
  // The null window filter covers every window of this thread. Messages posted by handlers during
  // the loop are dispatched too before it ends.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

HRESULT TEventCounter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // The event interface is answered with the plain IDispatch pointer, since events arrive through
  // Invoke.
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == events_) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT TEventCounter::GetTypeInfoCount(UINT* n) {
  if (n) *n = 0;
  return S_OK;
}

HRESULT TEventCounter::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                              UINT*) {
  // DISPIDs 201 to 212 map to slots 0 to 11, so 205 raises counts_[4]. Other ids are accepted but
  // not counted, and Count returns 0 for them.
  if (id >= 201 && id <= 212) ++counts_[id - 201];
  return S_OK;
}
