/*
 * Serves the container's main conversation with the embedded control: it hands over a site, sets
 * an extent, runs verbs and finally closes the object. The data lives in the shared embedding
 * state, so a site stored by SetClientSite is what DoVerb later activates in and what Close asks
 * to save. Activation and deactivation themselves are done by that state. Requests the control has
 * no use for, such as monikers and clipboard data, get fixed answers.
 */
#include "activex/embedding/OleObject.h"

#include <cwchar>

#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "activex/embedding/EmbeddingState.h"
#include "activex/embedding/Verbs.h"
#include "activex/module/MiscStatus.h"

namespace {

// Copies the text into COM task memory, which the caller releases with CoTaskMemFree. The size
// includes the terminator: "abc" takes (3 + 1) * 2 = 8 bytes, copied as 4 characters. Null when
// the allocation fails.
LPOLESTR CoTaskCopy(const wchar_t* text) {
  const size_t bytes = (std::wcslen(text) + 1) * sizeof(wchar_t);
  auto* copy = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
  if (copy) std::wmemcpy(copy, text, bytes / sizeof(wchar_t));
  return copy;
}

}  // namespace

HRESULT TOleObjectPart::SetClientSite(IOleClientSite* pClientSite) {
  // Losing the site while active in place: the site's in-place interfaces go with it.
  if (!pClientSite && s_.InPlaceActive) s_.InPlaceDeactivate();
  // Replaced only after the deactivation above, which still ends with OnInPlaceDeactivate on the
  // old in-place site.
  s_.ClientSite = TComPtr<IOleClientSite>(pClientSite);
  return S_OK;
}

HRESULT TOleObjectPart::GetClientSite(IOleClientSite** ppClientSite) {
  return s_.ClientSite.CopyTo(ppClientSite);
}

HRESULT TOleObjectPart::SetHostNames(LPCOLESTR, LPCOLESTR) { return S_OK; }

HRESULT TOleObjectPart::Close(DWORD dwSaveOption) {
  // Saving, deactivating and the close notice all call out to the container, which may drop its
  // last reference on the way.
  TComPtr<IUnknown> keepAlive(s_.Outer);
  // There is no user interface to ask with, so a prompt to save saves as "if dirty" does.
  if ((dwSaveOption == OLECLOSE_SAVEIFDIRTY || dwSaveOption == OLECLOSE_PROMPTSAVE) &&
      s_.ClientSite && s_.IsDirty()) {
    // Saving comes before deactivation, and its result is ignored: a failed save does not stop the
    // close. OLECLOSE_NOSAVE never gets here.
    s_.ClientSite->SaveObject();
  }
  s_.InPlaceDeactivate();
  if (s_.AdviseHolder) s_.AdviseHolder->SendOnClose();
  return S_OK;
}

HRESULT TOleObjectPart::SetMoniker(DWORD, IMoniker*) { return E_NOTIMPL; }

HRESULT TOleObjectPart::GetMoniker(DWORD, DWORD, IMoniker** ppmk) {
  if (!ppmk) return E_POINTER;
  *ppmk = nullptr;
  return E_NOTIMPL;
}

HRESULT TOleObjectPart::InitFromData(IDataObject*, BOOL, DWORD) { return E_NOTIMPL; }

HRESULT TOleObjectPart::GetClipboardData(DWORD, IDataObject** ppDataObject) {
  if (!ppDataObject) return E_POINTER;
  *ppDataObject = nullptr;
  return E_NOTIMPL;
}

HRESULT TOleObjectPart::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND,
                               LPCRECT) {
  TComPtr<IUnknown> keepAlive(s_.Outer);
  // The site passed with the verb wins over the stored one. InPlaceActivate uses it only when the
  // control is not yet in place.
  IOleClientSite* site = pActiveSite ? pActiveSite : s_.ClientSite.Get();
  switch (iVerb) {
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_SHOW:
      if (!site) return E_UNEXPECTED;
      return s_.InPlaceActivate(site, false);
    case OLEIVERB_UIACTIVATE:
      if (!site) return E_UNEXPECTED;
      return s_.InPlaceActivate(site, true);
    case OLEIVERB_HIDE:
      // UI activation ends first, then the window is hidden. InPlaceActive and Visible stay as
      // they are, so the next show verb only has to show the existing window again.
      s_.UIDeactivate();
      if (HWND w = s_.Window.Get()) ShowWindow(w, SW_HIDE);
      return S_OK;
    case OLEIVERB_DISCARDUNDOSTATE:
      return S_OK;  // nothing is ever undoable
    case OLEIVERB_PROPERTIES:
    case PropertiesVerb:
      // The registered verb (also the primary one) shows property pages; the control has none,
      // so the verb is valid but can never be carried out.
      return OLEOBJ_S_CANNOT_DOVERB_NOW;
    default:
      // Other positive verbs are unknown and, by the convention, taken as the primary verb.
      return iVerb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
  }
}

HRESULT TOleObjectPart::EnumVerbs(IEnumOLEVERB** ppEnumOleVerb) {
  // Detach passes the enumerator's reference to the caller, who must release it.
  if (!ppEnumOleVerb) return E_POINTER;
  *ppEnumOleVerb = MakeVerbEnumerator().Detach();
  return *ppEnumOleVerb ? S_OK : E_OUTOFMEMORY;
}

HRESULT TOleObjectPart::Update() { return S_OK; }

HRESULT TOleObjectPart::IsUpToDate() { return S_OK; }

HRESULT TOleObjectPart::GetUserClassID(CLSID* pClsid) { return s_.GetClassID(pClsid); }

HRESULT TOleObjectPart::GetUserType(DWORD dwFormOfType, LPOLESTR* pszUserType) {
  if (!pszUserType) return E_POINTER;
  const wchar_t* text = nullptr;
  switch (dwFormOfType) {
    case USERCLASSTYPE_FULL: text = L"TavGPSReceiverAX Control"; break;
    case USERCLASSTYPE_SHORT: text = L"TavGPSReceiverAX"; break;
    case USERCLASSTYPE_APPNAME: text = L"TavGPSReceiverAXControl"; break;
    // An unknown form gets a null pointer as well as the error, so the caller never frees a stale
    // value.
    default:
      *pszUserType = nullptr;
      return E_INVALIDARG;
  }
  *pszUserType = CoTaskCopy(text);
  return *pszUserType ? S_OK : E_OUTOFMEMORY;
}

HRESULT TOleObjectPart::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  if (!psizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  // Negative sizes are refused before anything is stored; zero is allowed.
  if (psizel->cx < 0 || psizel->cy < 0) return E_INVALIDARG;
  // Compared before the new value overwrites the old, so setting the same size again does not
  // notify the view sink. The window is not resized here; that happens in SetObjectRects.
  const bool changed = psizel->cx != s_.Extent.cx || psizel->cy != s_.Extent.cy;
  s_.Extent = *psizel;
  if (changed) s_.ViewChanged();
  return S_OK;
}

HRESULT TOleObjectPart::GetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
  if (!psizel) return E_POINTER;
  if (dwDrawAspect != DVASPECT_CONTENT) return DV_E_DVASPECT;
  *psizel = s_.Extent;
  return S_OK;
}

HRESULT TOleObjectPart::Advise(IAdviseSink* pAdvSink, DWORD* pdwConnection) {
  if (!pdwConnection) return E_POINTER;
  *pdwConnection = 0;
  if (!pAdvSink) return E_INVALIDARG;
  // The holder is created with the first connection, which is why the other methods here must cope
  // with its absence.
  if (!s_.AdviseHolder) {
    const HRESULT hr = CreateOleAdviseHolder(s_.AdviseHolder.Receive());
    if (FAILED(hr)) return hr;
  }
  return s_.AdviseHolder->Advise(pAdvSink, pdwConnection);
}

HRESULT TOleObjectPart::Unadvise(DWORD dwConnection) {
  // No holder means that Advise never got as far as a connection, so no number can be valid.
  if (!s_.AdviseHolder) return OLE_E_NOCONNECTION;
  return s_.AdviseHolder->Unadvise(dwConnection);
}

HRESULT TOleObjectPart::EnumAdvise(IEnumSTATDATA** ppenumAdvise) {
  if (!ppenumAdvise) return E_POINTER;
  *ppenumAdvise = nullptr;
  if (!s_.AdviseHolder) return S_OK;  // no connections: no enumerator
  return s_.AdviseHolder->EnumAdvise(ppenumAdvise);
}

HRESULT TOleObjectPart::GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) {
  if (!pdwStatus) return E_POINTER;
  // As registered: MiscStatus\1 (the content aspect) holds the flags, MiscStatus itself 0.
  *pdwStatus = dwAspect == DVASPECT_CONTENT ? kControlMiscStatus : 0;
  return S_OK;
}

HRESULT TOleObjectPart::SetColorScheme(LOGPALETTE*) { return E_NOTIMPL; }
