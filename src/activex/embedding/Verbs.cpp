/*
 * Builds the enumerator from which a container lists the control's verbs. The list has a single
 * entry, and TVerbTraits supplies the interface id and the conversion of an entry into the OLEVERB
 * the caller receives.
 */
#include "activex/embedding/Verbs.h"

#include <cwchar>
#include <new>

#include "activex/com/Enumerators.h"

namespace {

struct TVerb {
  LONG Verb;
  const wchar_t* Name;
  DWORD Flags;
  DWORD Attributes;
};

// Each verb handed out carries its own copy of the name, which the caller frees with
// CoTaskMemFree.
struct TVerbTraits {
  static REFIID Iid() { return IID_IEnumOLEVERB; }
  static bool CopyOut(const TVerb& verb, OLEVERB& out) {
    // The terminator is copied too: "Properties" has 10 characters, so length is 11 and the block
    // takes 22 bytes.
    const size_t length = std::wcslen(verb.Name) + 1;
    auto* name = static_cast<LPOLESTR>(CoTaskMemAlloc(length * sizeof(wchar_t)));
    // Leaves out untouched, so a failed copy never shows a half-filled verb.
    if (!name) return false;
    std::wmemcpy(name, verb.Name, length);
    out = OLEVERB{verb.Verb, name, verb.Flags, verb.Attributes};
    return true;
  }
};

using TVerbEnumerator = TListEnumerator<IEnumOLEVERB, TVerb, OLEVERB, TVerbTraits>;

}  // namespace

TComPtr<IEnumOLEVERB> MakeVerbEnumerator() {
  try {
    return TVerbEnumerator::Make(
        {{PropertiesVerb, L"Properties", 0, OLEVERBATTRIB_ONCONTAINERMENU}});
  } catch (const std::bad_alloc&) {
    return {};
  }
}
