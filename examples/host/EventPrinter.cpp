/*
 * Receives the control's events through IDispatch and prints each as one UTF-8 line. Invoke passes
 * the DISPID and raw arguments to EventLine, which picks the name by index and reads the values
 * through TArguments, in declared order and converted where needed. An empty line marks an unknown
 * event and ends the call before anything is printed or the callback runs.
 */
#include "host/EventPrinter.h"

#include <cstdio>

#include "host/UnitText.h"

namespace {

// The event interface: DISPID 201 + index.
const wchar_t* const EventNames[] = {
    L"OnReceive",          L"OnLatitudeChange",   L"OnLongitudeChange", L"OnAltitudeChange",
    L"OnSpeedChange",      L"OnHeadingChange",    L"OnPosition2DChange", L"OnPosition3DChange",
    L"OnConnect",          L"OnDisconnect",       L"OnSatellitesReceive", L"OnArrival",
};

// The arguments in their declared order.
class TArguments {
 public:
  // Keeps only the pointer, so the object must not outlive the call that supplied the parameters.
  explicit TArguments(const DISPPARAMS* p) : P_(p) {}
  UINT Count() const { return P_ ? P_->cArgs : 0; }
  double Real(UINT i) const { return Get(i, VT_R8).dblVal; }
  long Integer(UINT i) const { return Get(i, VT_I4).lVal; }
  std::wstring Text(UINT i) const {
    const VARIANT v = Get(i, VT_BSTR);
    return v.vt == VT_BSTR && v.bstrVal ? v.bstrVal : L"";
  }

 private:
  // Returns a shallow copy: a string in it still belongs to the caller and must not be cleared
  // here. An index out of range gives an empty variant.
  VARIANT Get(UINT i, VARTYPE type) const {
    VARIANT v;
    VariantInit(&v);
    if (i >= Count()) return v;
    // IDispatch passes arguments last first: with three arguments, index 0 reads rgvarg[2].
    const VARIANT& arg = P_->rgvarg[Count() - 1 - i];
    if (arg.vt == type) return arg;
    // Enumerations and numbers may come in another width: coerce a copy.
    VARIANT copy;
    VariantInit(&copy);
    // Strings are not coerced, since a converted one would be a new allocation that nobody frees;
    // numbers need no clearing.
    if (type != VT_BSTR &&
        SUCCEEDED(VariantChangeType(&copy, const_cast<VARIANT*>(&arg), 0, type))) {
      return copy;
    }
    return v;
  }
  const DISPPARAMS* P_;
};

// Degrees, minutes and seconds of one axis, as OnLatitudeChange and OnLongitudeChange give them.
std::wstring Dms(const TArguments& a, bool latitude) {
  const long direction = a.Integer(3);  // TxCardinalPoint: north, south, east, west
  const wchar_t* letters = L"NSEW";
  // A direction outside 0 to 3 falls back to the axis's positive letter, N or E.
  const wchar_t letter = direction >= 0 && direction < 4 ? letters[direction]
                                                          : (latitude ? L'N' : L'E');
  return Format(L"%ld\u00B0%02ld'%06.3f\"%lc", a.Integer(0), a.Integer(1), a.Real(2), letter);
}

std::wstring Port(long port) { return port > 0 ? Format(L"COM%ld", port) : L"(no port)"; }

}  // namespace

std::wstring EventLine(DISPID id, const DISPPARAMS* params) {
  // This check also guards the table index: 201 reads entry 0 and 212 the last one, entry 11.
  if (id < 201 || id > 212) return {};
  const TArguments a(params);
  std::wstring line = EventNames[id - 201];
  switch (id) {
    case 202: return line + L" " + Dms(a, true);
    case 203: return line + L" " + Dms(a, false);
    case 204: return line + Format(L" %.1f m", a.Real(0));
    // A knot is 1.852 km/h, so 18.52 km/h prints as 10.00 kn.
    case 205: return line + Format(L" %.2f km/h (%.2f kn)", a.Real(0), a.Real(0) / 1.852);
    case 206: return line + Format(L" %.1f\u00B0", a.Real(0));
    case 207: return line + L" " + LatitudeText(a.Real(0)) + L" " + LongitudeText(a.Real(1));
    case 208:
      return line + L" " + LatitudeText(a.Real(0)) + L" " + LongitudeText(a.Real(1)) +
             Format(L" %.1f m", a.Real(2));
    case 209:
    case 210: return line + L" " + Port(a.Integer(0));
    case 212: return line + L" " + a.Text(0) + Format(L" within %.2f nm", a.Real(1));
    default: return line;
  }
}

TEventPrinter::TEventPrinter(REFIID events, std::function<void(DISPID)> onEvent)
    : events_(events), onEvent_(std::move(onEvent)) {}

HRESULT TEventPrinter::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  // The event interface is answered with the plain IDispatch pointer, because its events arrive
  // through Invoke. The match with events_ lets a connection point ask for its own interface.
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
  const std::wstring line = EventLine(id, params);
  if (line.empty()) return DISP_E_MEMBERNOTFOUND;
  std::printf("%s\n", Utf8(line).c_str());
  // Flushed per event so that a reader on a pipe sees each line at once.
  std::fflush(stdout);
  if (onEvent_) onEvent_(id);
  return S_OK;
}
