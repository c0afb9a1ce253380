#include "activex/com/Dispatch.h"

#include "activex/com/ComPtr.h"

namespace dispatch {

HRESULT GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

HRESULT GetTypeInfo(TViewLookup dispatchView, REFIID iid, UINT index, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  ITypeInfo* found = nullptr;
  const HRESULT hr = dispatchView(iid, found);
  if (FAILED(hr)) return hr;
  *info = TComPtr<ITypeInfo>(found).Detach();
  return S_OK;
}

HRESULT GetIDsOfNames(TViewLookup dispatchView, REFIID iid, REFIID riid, LPOLESTR* names,
                      UINT count, DISPID* ids) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  ITypeInfo* info = nullptr;
  const HRESULT hr = dispatchView(iid, info);
  if (FAILED(hr)) return hr;
  return info->GetIDsOfNames(names, count, ids);
}

namespace {

// Error information left by a failing entry, for callers whose runtime did not copy it.
void FillException(EXCEPINFO& exception) {
  TComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return;
  info->GetSource(&exception.bstrSource);
  info->GetDescription(&exception.bstrDescription);
  info->GetHelpFile(&exception.bstrHelpFile);
  info->GetHelpContext(&exception.dwHelpContext);
}

// The type a parameter takes by value: a pointer's target, an enumeration as a long.
VARTYPE ValueType(ITypeInfo& info, const TYPEDESC& type) {
  const TYPEDESC* t = &type;
  if (t->vt == VT_PTR && t->lptdesc) t = t->lptdesc;
  if (t->vt != VT_USERDEFINED) return t->vt;
  TComPtr<ITypeInfo> target;
  TYPEATTR* attr = nullptr;
  VARTYPE vt = VT_EMPTY;
  if (SUCCEEDED(info.GetRefTypeInfo(t->hreftype, target.Receive())) &&
      SUCCEEDED(target->GetTypeAttr(&attr))) {
    if (attr->typekind == TKIND_ENUM) vt = VT_I4;
    target->ReleaseTypeAttr(attr);
  }
  return vt;
}

// The position in rgvarg of the argument a failed call blames: for a type mismatch the first
// argument (in the member's order) that does not convert to its parameter's type, for a
// parameter not found the first named argument that names no parameter. Wine's ITypeInfo::Invoke
// leaves it unset; callers need it to say which argument was wrong.
// The members of the interfaces it derives from are described by those: the search goes down
// the chain until the member is found.
bool FindBadArgument(ITypeInfo& info, DISPID id, WORD flags, const DISPPARAMS& params,
                     HRESULT hr, UINT& index) {
  TYPEATTR* attr = nullptr;
  if (FAILED(info.GetTypeAttr(&attr))) return false;
  const UINT functions = attr->cFuncs;
  const bool derived = attr->cImplTypes > 0;
  info.ReleaseTypeAttr(attr);
  const auto inBase = [&] {
    HREFTYPE base = 0;
    TComPtr<ITypeInfo> baseInfo;
    if (!derived || FAILED(info.GetRefTypeOfImplType(0, &base)) ||
        FAILED(info.GetRefTypeInfo(base, baseInfo.Receive())))
      return false;
    return FindBadArgument(*baseInfo.Get(), id, flags, params, hr, index);
  };
  for (UINT f = 0; f < functions; ++f) {
    FUNCDESC* desc = nullptr;
    if (FAILED(info.GetFuncDesc(f, &desc))) continue;
    const bool match = desc->memid == id && (desc->invkind & flags) != 0;
    bool found = false;
    if (match) {
      // The result location is no argument a caller may name.
      UINT declared = static_cast<UINT>(desc->cParams);
      if (declared > 0 &&
          (desc->lprgelemdescParam[declared - 1].paramdesc.wParamFlags & PARAMFLAG_FRETVAL))
        --declared;
      const auto paramOf = [&](UINT arg) -> UINT {
        // Named arguments come first in rgvarg; a put's value is its member's last parameter.
        if (arg < params.cNamedArgs) {
          const DISPID named = params.rgdispidNamedArgs[arg];
          return named == DISPID_PROPERTYPUT ? declared - 1 : static_cast<UINT>(named);
        }
        return params.cArgs - 1 - arg;
      };
      if (hr == DISP_E_PARAMNOTFOUND) {
        for (UINT arg = 0; arg < params.cNamedArgs && !found; ++arg)
          if (paramOf(arg) >= declared) {
            found = true;
            index = arg;
          }
      } else {
        // Positional arguments first to last, then the named ones.
        for (UINT k = 0; k < params.cArgs && !found; ++k) {
          const UINT arg = k < params.cArgs - params.cNamedArgs ? params.cArgs - 1 - k
                                                                : k - (params.cArgs - params.cNamedArgs);
          const UINT param = paramOf(arg);
          if (param >= declared) continue;
          const VARTYPE want = ValueType(info, desc->lprgelemdescParam[param].tdesc);
          if (want == VT_EMPTY || want == VT_VARIANT) continue;
          // By value, whether the caller passed it so or by reference.
          VARIANT value;
          VARIANT converted;
          VariantInit(&value);
          VariantInit(&converted);
          if (FAILED(VariantCopyInd(&value, &params.rgvarg[arg])) ||
              FAILED(VariantChangeType(&converted, &value, 0, want))) {
            found = true;
            index = arg;
          }
          VariantClear(&converted);
          VariantClear(&value);
        }
      }
    }
    info.ReleaseFuncDesc(desc);
    if (match) return found;
  }
  return inBase();
}

}  // namespace

HRESULT Invoke(TViewLookup vtableView, REFIID iid, void* instance, DISPID id, REFIID riid,
               WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
               UINT* argError) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  // OLEAUT32 reads the arrays as the counts say, unchecked: a caller's inconsistent record would
  // crash it. No record is no argument; whether the member needs some, the type info judges.
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  if (!params) params = &none;
  if ((params->cArgs > 0 && !params->rgvarg) ||
      (params->cNamedArgs > 0 && !params->rgdispidNamedArgs) ||
      params->cNamedArgs > params->cArgs)
    return E_INVALIDARG;
  if (flags & DISPATCH_PROPERTYPUTREF)
    flags = static_cast<WORD>((flags & ~DISPATCH_PROPERTYPUTREF) | DISPATCH_PROPERTYPUT);
  ITypeInfo* vtable = nullptr;
  HRESULT hr = vtableView(iid, vtable);
  if (FAILED(hr)) return hr;
  if (exception) *exception = EXCEPINFO{};
  // Wine answers a name that is no parameter with DISP_E_BADPARAMCOUNT; it is told as Windows
  // tells it, with the argument's position.
  if (params->cNamedArgs > 0) {
    UINT index = 0;
    if (FindBadArgument(*vtable, id, flags, *params, DISP_E_PARAMNOTFOUND, index)) {
      if (argError) *argError = index;
      return DISP_E_PARAMNOTFOUND;
    }
  }
  hr = vtable->Invoke(instance, id, flags, params, result, exception, argError);
  if (hr == DISP_E_EXCEPTION && exception && !exception->bstrDescription) FillException(*exception);
  if ((hr == DISP_E_TYPEMISMATCH || hr == DISP_E_PARAMNOTFOUND) && argError) {
    UINT index = 0;
    if (FindBadArgument(*vtable, id, flags, *params, hr, index)) *argError = index;
  }
  return hr;
}

}  // namespace dispatch
