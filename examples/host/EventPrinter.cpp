#include "host/EventPrinter.h"

#include <cstdio>
#include <string>

namespace {

// The event interface: DISPID 201 + index.
const char* const EventNames[] = {
    "OnReceive",          "OnLatitudeChange",   "OnLongitudeChange", "OnAltitudeChange",
    "OnSpeedChange",      "OnHeadingChange",    "OnPosition2DChange", "OnPosition3DChange",
    "OnConnect",          "OnDisconnect",       "OnSatellitesReceive", "OnArrival",
};

std::string Argument(const VARIANT& v) {
  char text[64];
  switch (v.vt) {
    case VT_R8:
      std::snprintf(text, sizeof text, "%.7g", v.dblVal);
      return text;
    case VT_I4:
      return std::to_string(v.lVal);
    case VT_BSTR: {
      std::string s = "\"";
      if (v.bstrVal) {
        const int n = WideCharToMultiByte(CP_UTF8, 0, v.bstrVal, -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(n > 0 ? static_cast<size_t>(n - 1) : 0, '\0');
        if (n > 1) WideCharToMultiByte(CP_UTF8, 0, v.bstrVal, -1, &utf8[0], n, nullptr, nullptr);
        s += utf8;
      }
      return s + "\"";
    }
    default:
      return "?";
  }
}

}  // namespace

TEventPrinter::TEventPrinter(REFIID events, std::function<void(DISPID)> onEvent)
    : events_(events), onEvent_(std::move(onEvent)) {}

HRESULT TEventPrinter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_IUnknown || riid == IID_IDispatch || riid == events_) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT TEventPrinter::GetTypeInfoCount(UINT* count) {
  if (count) *count = 0;
  return S_OK;
}

HRESULT TEventPrinter::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*,
                              EXCEPINFO*, UINT*) {
  if (id < 201 || id > 212) return DISP_E_MEMBERNOTFOUND;
  std::string line = EventNames[id - 201];
  line += "(";
  // Arguments arrive last first.
  for (UINT i = params ? params->cArgs : 0; i > 0; --i) {
    line += Argument(params->rgvarg[i - 1]);
    if (i > 1) line += ", ";
  }
  line += ")";
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
  if (onEvent_) onEvent_(id);
  return S_OK;
}
