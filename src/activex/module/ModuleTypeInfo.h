#pragma once
// The views of the module's interfaces for TDispatchImpl: cached by the module's type library.
#include "activex/module/ServerModule.h"

struct TModuleTypeInfo {
  static HRESULT DispatchView(REFIID iid, ITypeInfo*& view) {
    return Module().TypeLibrary().TypeInfoOf(iid, view);
  }
  static HRESULT VtableView(REFIID iid, ITypeInfo*& view) {
    return Module().TypeLibrary().VtableInfoOf(iid, view);
  }
};
