#pragma once
// The control's verbs, as registered under CLSID\{...}\Verb.
#include <windows.h>
#include <ole2.h>

#include "activex/com/ComPtr.h"

// Verb 0, "Properties": menu flags 0, attributes OLEVERBATTRIB_ONCONTAINERMENU (2).
constexpr LONG PropertiesVerb = 0;

// A new enumerator over the one verb; null when out of memory.
TComPtr<IEnumOLEVERB> MakeVerbEnumerator();
