// The settings in a property bag (IPersistPropertyBag), by name: every property of the
// control's interfaces that has both a get and a put. Values go through the control's own
// IDispatch, so each is converted and judged exactly as a host's put would be.
#include "activex/persistence/PersistPropertyBag.h"

#include <oleauto.h>

#include "settings/PersistSettings.h"
#include "activex/com/ErrorTrap.h"
#include "activex/com/Variant.h"
#include "activex/embedding/EmbeddingState.h"

namespace {

struct TBagProperty {
  const wchar_t* Name;
  VARTYPE Type;
};

constexpr TBagProperty BagProperties[] = {
    {L"Port", VT_I4},          {L"BaudRate", VT_I4},         {L"DataWidth", VT_I4},
    {L"StopBits", VT_I4},      {L"Parity", VT_I4},           {L"EnableDTROnOpen", VT_BOOL},
    {L"EnableRTSOnOpen", VT_BOOL}, {L"ForceCheckSum", VT_BOOL}, {L"NMEALog", VT_BOOL},
    {L"Delay", VT_I4},         {L"DoubleBuffered", VT_BOOL}, {L"Enabled", VT_BOOL},
    {L"Visible", VT_BOOL},     {L"Talkers", VT_BSTR},        {L"LenientFraming", VT_BOOL},
    {L"Source", VT_BSTR},      {L"AutoReconnect", VT_BOOL},
};
constexpr int DataWidthIndex = 2;
constexpr int StopBitsIndex = 3;

class TBagAccess {
 public:
  explicit TBagAccess(IUnknown* control) {
    control->QueryInterface(IID_IDispatch, dispatch_.ReceiveVoid());
  }
  bool Ready() const { return static_cast<bool>(dispatch_); }

  HRESULT Id(const TBagProperty& p, DISPID* id) {
    auto* name = const_cast<LPOLESTR>(p.Name);
    return dispatch_->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, id);
  }
  HRESULT Get(DISPID id, VARIANT* result, EXCEPINFO* error) {
    DISPPARAMS none = {nullptr, nullptr, 0, 0};
    return dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none,
                             result, error, nullptr);
  }
  HRESULT Put(DISPID id, VARIANT* value, EXCEPINFO* error) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS args = {value, &named, 1, 1};
    return dispatch_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &args,
                             nullptr, error, nullptr);
  }

 private:
  TComPtr<IDispatch> dispatch_;
};

// One property read from the bag and converted to its type, waiting to be put.
struct TPending {
  bool Present = false;
  DISPID Id = 0;
  TVariant Value;
};

class TBagLoad {
 public:
  TBagLoad(TBagAccess& access, IErrorLog* log) : access_(access), log_(log) {}
  HRESULT Status() const { return status_; }

  void Read(IPropertyBag* bag, const TBagProperty& p, TPending& into) {
    TVariant raw;
    HRESULT hr = bag->Read(p.Name, raw.Get(), log_);
    if (hr == E_INVALIDARG) return;  // not in the bag: the property keeps its value
    if (SUCCEEDED(hr)) hr = access_.Id(p, &into.Id);
    if (SUCCEEDED(hr)) hr = VariantChangeType(into.Value.Get(), raw.Get(), 0, p.Type);
    if (FAILED(hr)) {
      Refused(p, hr, nullptr);
      return;
    }
    into.Present = true;
  }

  HRESULT TryPut(TPending& item, EXCEPINFO* error) {
    return access_.Put(item.Id, item.Value.Get(), error);
  }

  void Put(const TBagProperty& p, TPending& item) {
    TExcepInfo error;
    const HRESULT hr = TryPut(item, error.Get());
    if (FAILED(hr)) Refused(p, hr, error.Get());
  }

  // Data width and stop bits are judged against each other's present value, so the order of
  // the two puts matters; the setters refuse before they store, so a refused try changes
  // nothing and the other order, or a pass through one stop bit, is tried.
  void PutFraming(TPending& width, TPending& stop) {
    TExcepInfo ignored;
    if (SUCCEEDED(TryPut(width, ignored.Get()))) return Put(BagProperties[StopBitsIndex], stop);
    ignored.Clear();
    if (SUCCEEDED(TryPut(stop, ignored.Get()))) return Put(BagProperties[DataWidthIndex], width);
    ignored.Clear();
    TPending oneStopBit;
    oneStopBit.Id = stop.Id;
    oneStopBit.Value.Get()->vt = VT_I4;
    oneStopBit.Value.Get()->lVal = 0;  // sb1Bit, which every data width accepts
    if (SUCCEEDED(TryPut(oneStopBit, ignored.Get()))) {
      Put(BagProperties[DataWidthIndex], width);
    }
    Put(BagProperties[StopBitsIndex], stop);
  }

 private:
  void Refused(const TBagProperty& p, HRESULT hr, EXCEPINFO* from) {
    // A refusing put reaches IDispatch as an exception; the entry's own status is inside it.
    if (hr == DISP_E_EXCEPTION && from && FAILED(from->scode)) hr = from->scode;
    if (SUCCEEDED(status_)) status_ = hr;
    if (!log_) return;
    EXCEPINFO report = {};
    report.scode = hr;
    if (from) {
      report.bstrSource = from->bstrSource;
      report.bstrDescription = from->bstrDescription;
    }
    log_->AddError(p.Name, &report);
  }

  TBagAccess& access_;
  IErrorLog* log_;
  HRESULT status_ = S_OK;
};

}  // namespace

HRESULT TPersistPropertyBagPart::GetClassID(CLSID* pClassID) { return s_.GetClassID(pClassID); }

HRESULT TPersistPropertyBagPart::InitNew() {
  return Guarded([&] {
    s_.InitNew();
    return S_OK;
  });
}

HRESULT TPersistPropertyBagPart::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
  if (!pPropBag) return E_POINTER;
  return Guarded([&] { return LoadFrom(pPropBag, pErrorLog); });
}

HRESULT TPersistPropertyBagPart::LoadFrom(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
  TComPtr<IUnknown> keepAlive(s_.Outer);
  TBagAccess access(s_.Outer);
  if (!access.Ready()) return E_UNEXPECTED;
  TBagLoad load(access, pErrorLog);
  constexpr int count = sizeof BagProperties / sizeof BagProperties[0];
  TPending pending[count];
  for (int i = 0; i < count; ++i) load.Read(pPropBag, BagProperties[i], pending[i]);
  TPending& width = pending[DataWidthIndex];
  TPending& stop = pending[StopBitsIndex];
  for (int i = 0; i < count; ++i) {
    if (i == StopBitsIndex) continue;  // with the data width
    if (i == DataWidthIndex && width.Present && stop.Present) {
      load.PutFraming(width, stop);
    } else if (i == DataWidthIndex) {
      if (width.Present) load.Put(BagProperties[i], width);
      if (stop.Present) load.Put(BagProperties[StopBitsIndex], stop);
    } else if (pending[i].Present) {
      load.Put(BagProperties[i], pending[i]);
    }
  }
  s_.Baseline = tavgps::CaptureSettings(s_.Component);
  return load.Status();
}

HRESULT TPersistPropertyBagPart::Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL) {
  if (!pPropBag) return E_POINTER;
  return Guarded([&] { return SaveTo(pPropBag, fClearDirty != FALSE); });
}

HRESULT TPersistPropertyBagPart::SaveTo(IPropertyBag* pPropBag, bool clearDirty) {
  TBagAccess access(s_.Outer);
  if (!access.Ready()) return E_UNEXPECTED;
  // Every property is written, whether or not it differs from its default.
  for (const TBagProperty& p : BagProperties) {
    DISPID id = 0;
    HRESULT hr = access.Id(p, &id);
    TVariant value;
    TVariant typed;
    TExcepInfo error;
    if (SUCCEEDED(hr)) hr = access.Get(id, value.Get(), error.Get());
    if (SUCCEEDED(hr)) hr = VariantChangeType(typed.Get(), value.Get(), 0, p.Type);
    if (SUCCEEDED(hr)) hr = pPropBag->Write(p.Name, typed.Get());
    if (FAILED(hr)) return hr;
  }
  if (clearDirty) s_.Baseline = tavgps::CaptureSettings(s_.Component);
  return S_OK;
}
