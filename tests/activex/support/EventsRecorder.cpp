/*
 * Turns the events a control fires into lines of text, so that a test can compare a whole sequence
 * of calls as strings. Invoke joins the event's name from EventName and its arguments from Text
 * into one line and appends it to Calls; CallsWithoutReceive and Count then work on those strings
 * alone. The line format is therefore shared: a change to it in Invoke must also be made in both.
 */
#include "activex/support/EventsRecorder.h"

#include <cstdio>

#include "activex/TavGPSReceiverAXControl_TLB.h"

namespace {

std::string Narrow(const wchar_t* w) {
  std::string s;
  for (; *w; ++w) {
    if (*w < 0x80) {
      s += static_cast<char>(*w);
    } else {
      char u[12];
      std::snprintf(u, sizeof u, "\\u%04X", static_cast<unsigned>(*w));
      s += u;
    }
  }
  return s;
}

std::string Text(const VARIANTARG& v) {
  char buffer[64];
  switch (V_VT(&v)) {
    case VT_I4:
      std::snprintf(buffer, sizeof buffer, "I4 %ld", static_cast<long>(V_I4(&v)));
      return buffer;
    case VT_R8:
      std::snprintf(buffer, sizeof buffer, "R8 %.10g", V_R8(&v));
      return buffer;
    case VT_BSTR:
      return V_BSTR(&v) ? "BSTR \"" + Narrow(V_BSTR(&v)) + "\"" : "BSTR null";
    default:
      std::snprintf(buffer, sizeof buffer, "VT %d", V_VT(&v));
      return buffer;
  }
}

}  // namespace

std::string EventName(DISPID id) {
  static const char* const names[] = {
      "OnReceive",     "OnLatitudeChange", "OnLongitudeChange",   "OnAltitudeChange",
      "OnSpeedChange", "OnHeadingChange",  "OnPosition2DChange",  "OnPosition3DChange",
      "OnConnect",     "OnDisconnect",     "OnSatellitesReceive", "OnArrival"};
  // The bounds follow the table: 201 gives names[0] and 212 gives names[11].
  if (id >= 201 && id <= 212) return names[id - 201];
  return "DISPID " + std::to_string(id);
}

HRESULT TEventsRecorder::QueryInterface(REFIID riid, void** ppv) {
  *ppv = nullptr;
  // A success code in QueryStatus is not returned here; the query then goes on to the normal
  // answer.
  if (riid == DIID_ITavGPSReceiverAXEvents && FAILED(QueryStatus)) return QueryStatus;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == DIID_ITavGPSReceiverAXEvents) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  return E_NOINTERFACE;
}

HRESULT TEventsRecorder::Invoke(DISPID id, REFIID riid, LCID, WORD flags, DISPPARAMS* params,
                                VARIANT* result, EXCEPINFO*, UINT*) {
  // A malformed call clears the flag and is still recorded below, so the test can see which call
  // it was.
  if (riid != IID_NULL || flags != DISPATCH_METHOD || !params || params->cNamedArgs != 0 ||
      result != nullptr)
    ProtocolOk = false;
  std::string call = EventName(id) + "(";
  // The arguments arrive last first.
  for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
    call += Text(params->rgvarg[i - 1]);
    if (i > 1) call += ", ";
  }
  Calls.push_back(call + ")");
  if (OnInvoke) OnInvoke(id);
  return InvokeStatus;
}

std::vector<std::string> TEventsRecorder::CallsWithoutReceive() const {
  std::vector<std::string> out;
  for (const std::string& c : Calls)
    if (c != "OnReceive()") out.push_back(c);
  return out;
}

size_t TEventsRecorder::Count(const std::string& name) const {
  size_t n = 0;
  // The bracket ends the name and rfind at position 0 tests the prefix, so "OnPosition" does not
  // count "OnPosition2DChange(...)".
  for (const std::string& c : Calls) n += c.rfind(name + "(", 0) == 0 ? 1 : 0;
  return n;
}
