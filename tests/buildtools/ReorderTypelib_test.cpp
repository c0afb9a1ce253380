// The reorder tool's output read back through oleaut32 next to widl's original: the new order
// and versions, every other detail identical, registration, and calls through the new library.
#include <gtest/gtest.h>

#include <windows.h>

#include <oaidl.h>
#include <oleauto.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "TypeLibCom.h"

using namespace typelib;

namespace {

// Characters outside ASCII turn into '?', so the result serves messages and line comparison and
// cannot be turned back into the wide text.
std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}
std::string Text(const Bstr& b) { return Narrow(b.Text()); }
std::string Guid(const GUID& g) { return Narrow(GuidText(g)); }

// S_OK, or a failure naming the call and its HRESULT in hex.
::testing::AssertionResult IsOk(const char* expr, HRESULT hr) {
  // Only S_OK passes: another success code, such as S_FALSE, counts as a failure too.
  if (hr == S_OK) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << expr << " returned " << Hex(hr);
}
// ASSERT_OK returns from the function it stands in, so it fits only functions that return void,
// and their caller carries on unless it checks HasFatalFailure. Functions that return a value, and
// constructors, use EXPECT_OK or test the HRESULT themselves.
#define ASSERT_OK(expr) ASSERT_PRED_FORMAT1(IsOk, expr)
#define EXPECT_OK(expr) EXPECT_PRED_FORMAT1(IsOk, expr)

// Keeps COM initialized on this thread for as long as it lives. Interface pointers must be
// released before it is destroyed, so fixtures declare it ahead of their ComPtr members. It cannot
// be copied, which keeps one CoUninitialize to each CoInitializeEx.
class Apartment {
 public:
  Apartment() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~Apartment() { CoUninitialize(); }
  Apartment(const Apartment&) = delete;
  Apartment& operator=(const Apartment&) = delete;
};

// Every property of a library that a client can read, one line each, so that two libraries
// compare line by line and a difference names its place. Referenced types appear by name, kind,
// GUID and containing library, never by HREFTYPE, which is private to each file.
class Describer {
 public:
  // Lines are appended to the caller's vector through a reference, so the vector must outlive the
  // Describer.
  explicit Describer(std::vector<std::string>& out) : out_(out) {}

  // Describes the library itself but none of its types. A failed call records a test failure and
  // ends the description there, with the lines written so far kept.
  void Library(ITypeLib* lib) {
    LibAttr a;
    // Receive and As need a ComPtr while the caller passes a raw pointer, so Own takes a reference
    // of its own.
    ComPtr<ITypeLib> owner(Own(lib));
    ASSERT_OK(lib->GetLibAttr(a.Receive(owner)));
    Line("lib guid " + Guid(a->guid) + " lcid " + std::to_string(a->lcid) + " syskind " +
         std::to_string(a->syskind) + " version " + std::to_string(a->wMajorVerNum) + "." +
         std::to_string(a->wMinorVerNum) + " flags " + std::to_string(a->wLibFlags));
    Bstr name, doc, file;
    DWORD context = 0;
    // Index -1 asks for the documentation of the library instead of one of its types.
    ASSERT_OK(lib->GetDocumentation(-1, name.Receive(), doc.Receive(), &context, file.Receive()));
    Line("lib doc " + Text(name) + " | " + Text(doc) + " | " + std::to_string(context) + " | " +
         Text(file));
    ComPtr<ITypeLib2> lib2;
    ASSERT_OK(owner.As(lib2));
    Bstr string, dll;
    DWORD stringContext = 0;
    ASSERT_OK(lib2->GetDocumentation2(-1, a->lcid, string.Receive(), &stringContext, dll.Receive()));
    Line("lib doc2 " + Text(string) + " | " + std::to_string(stringContext) + " | " + Text(dll));
    CustData cust;
    ASSERT_OK(lib2->GetAllCustData(cust.Receive()));
    Cust("lib", cust);
    // Only the number of types is listed. Their order is what the tool changes, so listing names
    // here would make every comparison differ.
    Line("lib types " + std::to_string(lib->GetTypeInfoCount()));
  }

  // One type description; a dual interface with its vtable view.
  void Type(const ComPtr<ITypeInfo>& info, bool withVersion = true) {
    // With withVersion false only the version line is left out, for a type whose version the tool
    // was told to change; the rest of the description stays comparable.
    TypeAttr a;
    ASSERT_OK(info->GetTypeAttr(a.Receive(info)));
    // Every line of a type starts with its kind, which tells the two views of a dual interface
    // apart: 4 (TKIND_DISPATCH) for the dispatch view and 3 (TKIND_INTERFACE) for the vtable view.
    const std::string k = "kind " + std::to_string(a->typekind) + " ";
    Line(k + "guid " + Guid(a->guid) + " lcid " + std::to_string(a->lcid) + " ctor " +
         std::to_string(a->memidConstructor) + " dtor " + std::to_string(a->memidDestructor) +
         " size " + std::to_string(a->cbSizeInstance) + " funcs " + std::to_string(a->cFuncs) +
         " vars " + std::to_string(a->cVars) + " impls " + std::to_string(a->cImplTypes) + " vft " +
         std::to_string(a->cbSizeVft) + " align " + std::to_string(a->cbAlignment) + " flags " +
         std::to_string(a->wTypeFlags) + " idl " + std::to_string(a->idldescType.wIDLFlags));
    if (withVersion)
      Line(k + "version " + std::to_string(a->wMajorVerNum) + "." + std::to_string(a->wMinorVerNum));
    // tdescAlias has a meaning only for TKIND_ALIAS.
    if (a->typekind == TKIND_ALIAS) Line(k + "alias " + TypeText(info.Get(), a->tdescAlias));
    Docs(info, MEMBERID_NIL, k + "doc");
    ComPtr<ITypeInfo2> info2;
    ASSERT_OK(info.As(info2));
    TYPEKIND kind{};
    ULONG flags = 0;
    // ITypeInfo2 reports kind and flags through getters of its own, so they are recorded beside
    // the TYPEATTR values and have to match as well.
    ASSERT_OK(info2->GetTypeKind(&kind));
    ASSERT_OK(info2->GetTypeFlags(&flags));
    Line(k + "kind2 " + std::to_string(kind) + " flags2 " + std::to_string(flags));
    CustData cust;
    ASSERT_OK(info2->GetAllCustData(cust.Receive()));
    Cust(k + "cust", cust);

    // For a coclass these are the interfaces it lists, with their default and source flags; for an
    // interface it is the base.
    for (UINT i = 0; i < a->cImplTypes; ++i) {
      INT implFlags = 0;
      HREFTYPE ref = 0;
      ASSERT_OK(info->GetImplTypeFlags(i, &implFlags));
      ASSERT_OK(info->GetRefTypeOfImplType(i, &ref));
      Line(k + "impl " + std::to_string(i) + " flags " + std::to_string(implFlags) + " -> " +
           RefText(info.Get(), ref));
    }
    for (UINT i = 0; i < a->cFuncs; ++i) Func(info, info2.Get(), i, k + "func " + std::to_string(i));
    for (UINT i = 0; i < a->cVars; ++i) Var(info, info2.Get(), i, k + "var " + std::to_string(i));

    // A dual interface is handed out as its dispatch view, and index -1 leads to the vtable view
    // behind it. That one has kind TKIND_INTERFACE, so this condition is false on the second pass
    // and the recursion stops after one step.
    if (a->typekind == TKIND_DISPATCH && (a->wTypeFlags & TYPEFLAG_FDUAL)) {
      HREFTYPE ref = 0;
      ComPtr<ITypeInfo> vtable;
      ASSERT_OK(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref));
      Line(k + "vtable view -> " + RefText(info.Get(), ref));
      ASSERT_OK(info->GetRefTypeInfo(ref, vtable.Receive()));
      Type(vtable, withVersion);
    }
  }

  // "Name{GUID}/kind in {LIBID}": a referenced type as a client resolves it.
  static std::string RefText(ITypeInfo* from, HREFTYPE ref) {
    // Failures become part of the text instead of failing the test, so a reference that resolves
    // in one library and not in the other shows up as a differing line.
    ComPtr<ITypeInfo> target;
    HRESULT hr = from->GetRefTypeInfo(ref, target.Receive());
    if (FAILED(hr)) return "unresolved " + Hex(hr);
    Bstr name;
    target->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr);
    TypeAttr a;
    if (FAILED(target->GetTypeAttr(a.Receive(target)))) return Text(name) + " without attributes";
    ComPtr<ITypeLib> lib;
    UINT index = 0;
    std::string where = "no library";
    // The library's GUID separates a type defined here from one of the same name imported from
    // elsewhere.
    if (SUCCEEDED(target->GetContainingTypeLib(lib.Receive(), &index))) {
      LibAttr la;
      if (SUCCEEDED(lib->GetLibAttr(la.Receive(lib)))) where = Guid(la->guid);
    }
    return Text(name) + Guid(a->guid) + "/" + std::to_string(a->typekind) + " in " + where;
  }

  // Spells a type recursively: a pointer to a VT_I4 (3) becomes "vt3*", a SAFEARRAY of VT_BSTR (8)
  // becomes "SAFEARRAY(vt8)".
  static std::string TypeText(ITypeInfo* from, const TYPEDESC& t) {
    switch (t.vt) {
      case VT_PTR:
        return TypeText(from, *t.lptdesc) + "*";
      case VT_SAFEARRAY:
        return "SAFEARRAY(" + TypeText(from, *t.lptdesc) + ")";
      case VT_CARRAY: {
        std::string s = TypeText(from, t.lpadesc->tdescElem);
        // Each dimension is written as lower bound and element count, not upper bound: four longs
        // counted from 0 give "vt3[0:4]".
        for (USHORT d = 0; d < t.lpadesc->cDims; ++d)
          s += "[" + std::to_string(t.lpadesc->rgbounds[d].lLbound) + ":" +
               std::to_string(t.lpadesc->rgbounds[d].cElements) + "]";
        return s;
      }
      // An HREFTYPE is valid only in the type description it was read from, which is why `from` is
      // passed down through every level.
      case VT_USERDEFINED:
        return RefText(from, t.hreftype);
      default:
        return "vt" + std::to_string(t.vt);
    }
  }

 private:
  static ComPtr<ITypeLib> Own(ITypeLib* lib) {
    ComPtr<ITypeLib> p;
    lib->QueryInterface(IID_ITypeLib, reinterpret_cast<void**>(p.Receive()));
    return p;
  }

  void Line(std::string s) { out_.push_back(std::move(s)); }

  // Takes a member's id, or MEMBERID_NIL for the type itself. The result codes are written into
  // the lines instead of being asserted, so a lookup that fails must fail the same way in both
  // libraries.
  void Docs(const ComPtr<ITypeInfo>& info, MEMBERID id, const std::string& k) {
    Bstr name, doc, file;
    DWORD context = 0;
    HRESULT hr = info->GetDocumentation(id, name.Receive(), doc.Receive(), &context, file.Receive());
    Line(k + " " + Hex(hr) + " " + Text(name) + " | " + Text(doc) + " | " + std::to_string(context) +
         " | " + Text(file));
    ComPtr<ITypeInfo2> info2;
    ASSERT_OK(info.As(info2));
    Bstr string, dll;
    DWORD stringContext = 0;
    // 0x409 is the locale identifier of US English.
    hr = info2->GetDocumentation2(id, 0x409, string.Receive(), &stringContext, dll.Receive());
    Line(k + "2 " + Hex(hr) + " " + Text(string) + " | " + std::to_string(stringContext) + " | " +
         Text(dll));
  }

  // Items are listed in the order they are handed over, so a changed order counts as a difference.
  // An empty collection adds no line.
  void Cust(const std::string& k, const CustData& cust) {
    for (DWORD i = 0; i < cust.Get().cCustData; ++i) {
      Variant text;
      // This is a shallow copy: a string or object inside still belongs to the custom data, so the
      // copy must not be cleared.
      VARIANT value = cust.Get().prgCustData[i].varValue;
      // The value is converted to text for the line, and its own type number is written too, so a
      // 4-byte 7 and a 2-byte 7 stay different. If no BSTR comes out, '?' stands for the value.
      VariantChangeType(text.Get(), &value, 0, VT_BSTR);
      Line(k + " " + Guid(cust.Get().prgCustData[i].guid) + " vt" + std::to_string(V_VT(&value)) +
           " " + (V_VT(text.Get()) == VT_BSTR ? Narrow(V_BSTR(text.Get())) : "?"));
    }
  }

  std::string Elem(ITypeInfo* info, const ELEMDESC& e) {
    std::string s = TypeText(info, e.tdesc) + " pflags " + std::to_string(e.paramdesc.wParamFlags);
    // pparamdescex holds a default only when PARAMFLAG_FHASDEFAULT is set, so the flag is tested
    // before the pointer is followed. The VARIANT copied below still belongs to the FUNCDESC.
    if ((e.paramdesc.wParamFlags & PARAMFLAG_FHASDEFAULT) && e.paramdesc.pparamdescex) {
      Variant text;
      VARIANT value = e.paramdesc.pparamdescex->varDefaultValue;
      VariantChangeType(text.Get(), &value, 0, VT_BSTR);
      s += " default vt" + std::to_string(V_VT(&value)) + " " +
           (V_VT(text.Get()) == VT_BSTR ? Narrow(V_BSTR(text.Get())) : "?");
    }
    return s;
  }

  // Describes one function by its index within this type. The index i serves the descriptions and
  // custom data, while names, documentation and the reverse lookup go by memid.
  void Func(const ComPtr<ITypeInfo>& info, ITypeInfo2* info2, UINT i, const std::string& k) {
    FuncDesc f;
    ASSERT_OK(info->GetFuncDesc(i, f.Receive(info)));
    std::string s = k + " memid " + std::to_string(f->memid) + " funckind " +
                    std::to_string(f->funckind) + " invkind " + std::to_string(f->invkind) +
                    " callconv " + std::to_string(f->callconv) + " params " +
                    std::to_string(f->cParams) + " opt " + std::to_string(f->cParamsOpt) +
                    " vft " + std::to_string(f->oVft) + " fflags " + std::to_string(f->wFuncFlags) +
                    " scodes";
    for (SHORT c = 0; c < f->cScodes; ++c) s += " " + Hex(f->lprgscode[c]);
    Line(s);
    Line(k + " returns " + Elem(info.Get(), f->elemdescFunc));
    for (SHORT p = 0; p < f->cParams; ++p)
      Line(k + " param " + std::to_string(p) + " " + Elem(info.Get(), f->lprgelemdescParam[p]));
    // GetNames puts the function's own name first and the parameters' names after it, so 64
    // entries hold a function with up to 63 parameter names.
    BSTR raw[64] = {};
    UINT count = 0;
    HRESULT hr = info->GetNames(f->memid, raw, 64, &count);
    std::string names = k + " names " + Hex(hr);
    // The caller has to free the strings GetNames returns; each one is moved into a Bstr for that.
    // Only the first `count` entries were filled.
    for (UINT n = 0; n < count; ++n) {
      Bstr owned;
      *owned.Receive() = raw[n];
      names += " " + Text(owned);
    }
    Line(names);
    Docs(info, f->memid, k + " doc");
    UINT back = 0;
    // The way back from memid to index needs the invocation kind as well, because the get and put
    // functions of a property share one memid.
    hr = info2->GetFuncIndexOfMemId(f->memid, f->invkind, &back);
    Line(k + " index of memid " + Hex(hr) + " " + std::to_string(back));
    CustData cust;
    ASSERT_OK(info2->GetAllFuncCustData(i, cust.Receive()));
    Cust(k + " cust", cust);
    for (SHORT p = 0; p < f->cParams; ++p) {
      CustData paramCust;
      ASSERT_OK(info2->GetAllParamCustData(i, static_cast<UINT>(p), paramCust.Receive()));
      Cust(k + " param cust " + std::to_string(p), paramCust);
    }
  }

  void Var(const ComPtr<ITypeInfo>& info, ITypeInfo2* info2, UINT i, const std::string& k) {
    VarDesc v;
    ASSERT_OK(info->GetVarDesc(i, v.Receive(info)));
    std::string s = k + " memid " + std::to_string(v->memid) + " varkind " +
                    std::to_string(v->varkind) + " vflags " + std::to_string(v->wVarFlags) + " " +
                    Elem(info.Get(), v->elemdescVar);
    // lpvarValue and oInst occupy the same union, and varkind tells which is valid: a constant has
    // a value, a record's field an offset. Reading the wrong one would take an offset for a
    // pointer.
    if (v->varkind == VAR_CONST) {
      Variant text;
      VariantChangeType(text.Get(), v->lpvarValue, 0, VT_BSTR);
      s += " value vt" + std::to_string(V_VT(v->lpvarValue)) + " " +
           (V_VT(text.Get()) == VT_BSTR ? Narrow(V_BSTR(text.Get())) : "?");
    } else if (v->varkind == VAR_PERINSTANCE) {
      s += " offset " + std::to_string(v->oInst);
    }
    Line(s);
    Docs(info, v->memid, k + " doc");
    CustData cust;
    ASSERT_OK(info2->GetAllVarCustData(i, cust.Receive()));
    Cust(k + " cust", cust);
  }

  std::vector<std::string>& out_;
};

// One library as widl wrote it and as the tool rewrote it, with what the tool was asked to change.
// Anything not listed in Order or Versions is expected to be the same in both.
struct TCase {
  const char* Label;
  const wchar_t* Original;   // widl's output
  const wchar_t* Rewritten;  // the tool's
  // Must name every type of the library, since its size is compared with the type count.
  std::vector<std::wstring> Order;
  std::map<std::wstring, std::pair<WORD, WORD>> Versions;  // what --version-of set
};

// Lets GoogleTest print the label of a failing case instead of the bytes of the struct.
std::ostream& operator<<(std::ostream& os, const TCase& c) { return os << c.Label; }

const TCase kCases[] = {
    {"module",
     TAVGPS_MODULE_TLB,
     TAVGPS_MODULE_REORDERED_TLB,
     {L"ITavGPSReceiverAX", L"ITavGPSReceiverAX2", L"ITavGPSSatellites", L"ITavGPSSatellite",
      L"ITavGPSReceiverAXEvents", L"TavGPSReceiverAX", L"TxCardinalPoint", L"TxCommPort",
      L"TxBaudRate", L"TxDataWidth", L"TxStopBits", L"TxParityBits", L"ITavGPSSignals",
      L"ITavGPSSignal"},
     {{L"ITavGPSReceiverAXEvents", {3, 12}}}},
    {"fixture",
     TAVGPS_FIXTURE_TLB,
     TAVGPS_FIXTURE_REORDERED_TLB,
     {L"ITest1", L"ITest2", L"DTestEvents", L"Fixture", L"TxShade", L"TxSize"},
     {{L"DTestEvents", {1, 7}}}},
};

class ReorderedTypeLib : public ::testing::TestWithParam<TCase> {
 protected:
  void SetUp() override {
    // REGKIND_NONE loads the file without registering it. A fatal failure in SetUp keeps the test
    // body from running, so the tests can use both pointers unchecked.
    ASSERT_OK(LoadTypeLibEx(WindowsPath(GetParam().Original).c_str(), REGKIND_NONE, original_.Receive()));
    ASSERT_OK(LoadTypeLibEx(WindowsPath(GetParam().Rewritten).c_str(), REGKIND_NONE, rewritten_.Receive()));
  }

  static std::wstring NameAt(ITypeLib* lib, UINT i) {
    Bstr name;
    lib->GetDocumentation(static_cast<INT>(i), name.Receive(), nullptr, nullptr, nullptr);
    return name.Text();
  }
  // Searches by exact name because a type's index differs between the two libraries. The result is
  // empty if no type has the name, which callers must check.
  static ComPtr<ITypeInfo> Find(ITypeLib* lib, const std::wstring& name) {
    for (UINT i = 0; i < lib->GetTypeInfoCount(); ++i)
      if (NameAt(lib, i) == name) {
        ComPtr<ITypeInfo> info;
        lib->GetTypeInfo(i, info.Receive());
        return info;
      }
    return {};
  }
  // ASSERT_OK cannot be used in a function that returns a value, so unreadable attributes yield
  // 0xFFFF.0xFFFF, which equals none of the versions in the cases.
  static std::pair<WORD, WORD> VersionOf(const ComPtr<ITypeInfo>& info) {
    TypeAttr a;
    if (FAILED(info->GetTypeAttr(a.Receive(info)))) return {0xFFFF, 0xFFFF};
    return {a->wMajorVerNum, a->wMinorVerNum};
  }

  // Declared first and therefore destroyed last: both libraries are released while COM is still
  // initialized.
  Apartment apartment_;
  ComPtr<ITypeLib> original_, rewritten_;
};

TEST_P(ReorderedTypeLib, TypesStandInTheGivenOrderWithTheGivenVersions) {
  const TCase& c = GetParam();
  // Fatal, because the loop below indexes by the size of Order.
  ASSERT_EQ(rewritten_->GetTypeInfoCount(), c.Order.size());
  std::vector<std::wstring> before, after;
  for (UINT i = 0; i < c.Order.size(); ++i) {
    before.push_back(NameAt(original_.Get(), i));
    after.push_back(NameAt(rewritten_.Get(), i));
  }
  EXPECT_EQ(after, c.Order);
  EXPECT_NE(before, c.Order) << "widl already wrote this order: the case proves nothing";
  for (const auto& [name, version] : c.Versions) {
    SCOPED_TRACE(Narrow(name));
    ComPtr<ITypeInfo> was = Find(original_.Get(), name), now = Find(rewritten_.Get(), name);
    ASSERT_TRUE(was && now);
    // If widl's version already equalled the requested one, the check after this would pass even
    // with a tool that changed nothing.
    EXPECT_NE(VersionOf(was), version) << "widl already wrote this version";
    EXPECT_EQ(VersionOf(now), version);
  }
}

TEST_P(ReorderedTypeLib, EverythingElseIsAsWidlWroteIt) {
  const TCase& c = GetParam();
  std::vector<std::string> was, now;
  Describer(was).Library(original_.Get());
  Describer(now).Library(rewritten_.Get());
  EXPECT_EQ(now, was) << "library";
  ASSERT_EQ(rewritten_->GetTypeInfoCount(), original_->GetTypeInfoCount());
  for (UINT i = 0; i < original_->GetTypeInfoCount(); ++i) {
    const std::wstring name = NameAt(original_.Get(), i);
    SCOPED_TRACE(Narrow(name));
    ComPtr<ITypeInfo> a, b;
    ASSERT_OK(original_->GetTypeInfo(i, a.Receive()));
    // Paired by name, not by index, since the same index holds different types in the two
    // libraries.
    b = Find(rewritten_.Get(), name);
    ASSERT_TRUE(b);
    // The version is left out on both sides for a type that --version-of changes;
    // TypesStandInTheGivenOrderWithTheGivenVersions checks it. For every other type it must be
    // unchanged.
    const bool versionChanges = c.Versions.count(name) != 0;
    std::vector<std::string> typeWas, typeNow;
    Describer(typeWas).Type(a, !versionChanges);
    Describer(typeNow).Type(b, !versionChanges);
    // Two empty descriptions would compare equal and prove nothing.
    ASSERT_FALSE(typeWas.empty());
    // Line by line, so that a difference names the member.
    for (size_t n = 0; n < std::max(typeWas.size(), typeNow.size()); ++n)
      EXPECT_EQ(n < typeNow.size() ? typeNow[n] : "(missing)", n < typeWas.size() ? typeWas[n] : "(missing)");
    // Both libraries find the type by GUID, the dual interface as its dispatch view.
    TypeAttr attr;
    ASSERT_OK(a->GetTypeAttr(attr.Receive(a)));
    ComPtr<ITypeInfo> byGuid;
    ASSERT_OK(rewritten_->GetTypeInfoOfGuid(attr->guid, byGuid.Receive()));
    TypeAttr found;
    ASSERT_OK(byGuid->GetTypeAttr(found.Receive(byGuid)));
    EXPECT_EQ(found->typekind, attr->typekind);
  }
}

TEST_P(ReorderedTypeLib, RegistersAndIsFoundByVersionAndLocale) {
  const std::wstring path = WindowsPath(GetParam().Rewritten);
  LibAttr a;
  ASSERT_OK(rewritten_->GetLibAttr(a.Receive(rewritten_)));
  // This writes to the registry. From the successful registration on, only EXPECT checks are used,
  // so a failed one cannot return early and skip UnRegisterTypeLib.
  HRESULT hr = RegisterTypeLib(rewritten_.Get(), const_cast<LPOLESTR>(path.c_str()), nullptr);
  ASSERT_OK(hr);
  ComPtr<ITypeLib> registered;
  hr = LoadRegTypeLib(a->guid, a->wMajorVerNum, a->wMinorVerNum, a->lcid, registered.Receive());
  EXPECT_OK(hr);
  if (registered) {
    EXPECT_EQ(registered->GetTypeInfoCount(), GetParam().Order.size());
    // Index 1 must hold the second type of the new order, which shows that the library found
    // through the registry is the rewritten one.
    EXPECT_EQ(NameAt(registered.Get(), 1), GetParam().Order[1]);
  }
  Bstr where;
  hr = QueryPathOfRegTypeLib(a->guid, a->wMajorVerNum, a->wMinorVerNum, a->lcid, where.Receive());
  EXPECT_OK(hr);
  // Compared without regard to case, as Windows paths are.
  EXPECT_EQ(lstrcmpiW(where.Text().c_str(), path.c_str()), 0) << Text(where);
  // Lets go of the loaded library before it is unregistered; the pointer is then used again for
  // the lookup that must fail.
  registered.Reset();
  hr = UnRegisterTypeLib(a->guid, a->wMajorVerNum, a->wMinorVerNum, a->lcid, a->syskind);
  EXPECT_OK(hr);
  hr = LoadRegTypeLib(a->guid, a->wMajorVerNum, a->wMinorVerNum, a->lcid, registered.Receive());
  EXPECT_NE(hr, S_OK) << "still registered after UnRegisterTypeLib";
}

// An object laid out as widl's library describes an interface and called through the tool's:
// the slots of the functions bound by name hold them, the others stay empty, so a vtable offset
// or a parameter that the rewrite changed crashes or calls the wrong function instead of passing.
class DescribedObject {
 public:
  // The vtable views of one interface: `layout` places the functions, `vtable` is called.
  DescribedObject(ComPtr<ITypeInfo> layout, ComPtr<ITypeInfo> vtable)
      : layout_(std::move(layout)), vtable_(std::move(vtable)) {
    // A constructor cannot use ASSERT_OK. On failure slots_ stays empty, and Bind then stops at
    // its range check before a call can be made.
    TypeAttr a;
    EXPECT_OK(layout_->GetTypeAttr(a.Receive(layout_)));
    if (!a.Get()) return;
    iid_ = a->guid;
    // cbSizeVft is in bytes. The new slots are null, so calling a function that was not bound
    // crashes instead of passing unnoticed.
    slots_.resize(a->cbSizeVft / sizeof(void*));
    // IUnknown takes the first three slots and IDispatch the next four, so a dual interface has at
    // least seven.
    if (slots_.size() < 7) return;
    slots_[0] = reinterpret_cast<void*>(&QueryInterface);
    slots_[1] = reinterpret_cast<void*>(&AddRef);
    slots_[2] = reinterpret_cast<void*>(&Release);
    slots_[3] = reinterpret_cast<void*>(&GetTypeInfoCount);
    slots_[4] = reinterpret_cast<void*>(&GetTypeInfo);
    slots_[5] = reinterpret_cast<void*>(&GetIDsOfNames);
    slots_[6] = reinterpret_cast<void*>(&Invoke);
    // Points straight into the vector, so functions bound later are seen through it; slots_ must
    // not be resized after this.
    self_.Vtable = slots_.data();
  }

  // Puts fn where the library places the member `name` of kind `kind`.
  template <class Fn>
  void Bind(const wchar_t* name, INVOKEKIND kind, Fn* fn) {
    // The name and slot are looked up in layout_, the library as widl wrote it, whereas Call goes
    // through vtable_. The two have to agree for a call to land on fn.
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    MEMBERID id = 0;
    HRESULT hr = layout_->GetIDsOfNames(names, 1, &id);
    ASSERT_OK(hr) << Narrow(name);
    // A base interface's member: its vtable view says where, the slot is the same here.
    ComPtr<ITypeInfo> owner = layout_;
    UINT index = 0;
    // GetIDsOfNames also finds inherited members, but an interface describes only its own
    // functions. The loop therefore climbs to the base, implemented type 0, until one of them has
    // the function, and fails once there is no further base.
    for (;;) {
      ComPtr<ITypeInfo2> info2;
      ASSERT_OK(owner.As(info2));
      if (SUCCEEDED(info2->GetFuncIndexOfMemId(id, kind, &index))) break;
      HREFTYPE ref = 0;
      ComPtr<ITypeInfo> base;
      hr = owner->GetRefTypeOfImplType(0, &ref);
      ASSERT_OK(hr) << Narrow(name) << " is in no base";
      ASSERT_OK(owner->GetRefTypeInfo(ref, base.Receive()));
      owner = base;
    }
    FuncDesc f;
    ASSERT_OK(owner->GetFuncDesc(index, f.Receive(owner)));
    // oVft is a byte offset from the start of the whole vtable: with 8-byte pointers, 56 is slot
    // 7, the first one after IDispatch.
    const size_t slot = static_cast<size_t>(f->oVft) / sizeof(void*);
    ASSERT_LT(slot, slots_.size()) << Narrow(name);
    // The cast drops the signature, so fn must match the member's parameters and calling
    // convention; the compiler cannot check it.
    slots_[slot] = reinterpret_cast<void*>(fn);
  }

  // Calls `name` through ITypeInfo::Invoke; the arguments in the order the IDL lists them.
  HRESULT Call(const wchar_t* name, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    MEMBERID id = 0;
    HRESULT hr = vtable_->GetIDsOfNames(names, 1, &id);
    if (FAILED(hr)) return hr;
    // DISPPARAMS holds arguments last to first: Add(40, 2) is passed as {2, 40}. The vector is a
    // copy, so the caller's list keeps its order.
    std::reverse(args.begin(), args.end());
    // A property put has to pass its new value as an argument named DISPID_PROPERTYPUT; other
    // calls have no named arguments.
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {args.data(), flags == DISPATCH_PROPERTYPUT ? &named : nullptr,
                         static_cast<UINT>(args.size()), flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
    EXCEPINFO exception{};
    UINT argError = 0;
    // &self_ acts as the interface pointer: the type library turns id into a vtable offset and
    // calls what stands there in slots_.
    hr = vtable_->Invoke(&self_, id, flags, &params, result, &exception, &argError);
    // The caller owns the strings in EXCEPINFO. They start out null, and SysFreeString accepts
    // null.
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
    return hr;
  }

  // Leads from the interface pointer a bound function receives back to the object, so `self` must
  // be the pointer that Call passed.
  static DescribedObject& Of(void* self) { return *static_cast<Self*>(self)->Owner; }

  // Where bound functions leave what they received, for the test to check.
  LONG Number = 0;
  double Real = 0;

 private:
  // Vtable must stay the first field, because a COM caller reads the vtable pointer at the address
  // of the object.
  struct Self {
    void** Vtable = nullptr;
    DescribedObject* Owner = nullptr;
  };
  static HRESULT STDMETHODCALLTYPE QueryInterface(void* self, REFIID iid, void** out) {
    const GUID& mine = Of(self).iid_;
    if (IsEqualGUID(iid, IID_IUnknown) || IsEqualGUID(iid, IID_IDispatch) || IsEqualGUID(iid, mine)) {
      *out = self;
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  // The object lives on the test's stack: counting is all there is to do.
  static ULONG STDMETHODCALLTYPE AddRef(void*) { return 2; }
  static ULONG STDMETHODCALLTYPE Release(void*) { return 1; }
  // These four only fill the IDispatch slots. Calls go through ITypeInfo::Invoke and the member's
  // own slot, so none of them has to work.
  static HRESULT STDMETHODCALLTYPE GetTypeInfoCount(void*, UINT*) { return E_NOTIMPL; }
  static HRESULT STDMETHODCALLTYPE GetTypeInfo(void*, UINT, LCID, ITypeInfo**) { return E_NOTIMPL; }
  static HRESULT STDMETHODCALLTYPE GetIDsOfNames(void*, REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
  }
  static HRESULT STDMETHODCALLTYPE Invoke(void*, DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                          EXCEPINFO*, UINT*) {
    return E_NOTIMPL;
  }

  ComPtr<ITypeInfo> layout_, vtable_;
  GUID iid_{};
  std::vector<void*> slots_;
  // Holds `this`, and its Vtable points into slots_, so the object must stay where it was
  // constructed.
  Self self_{nullptr, this};
};

// The VARIANTs made by I4, R8 and ByRef own nothing, so no one has to clear them.
VARIANT I4(LONG v) {
  VARIANT r;
  V_VT(&r) = VT_I4;
  V_I4(&r) = v;
  return r;
}
VARIANT R8(double v) {
  VARIANT r;
  V_VT(&r) = VT_R8;
  V_R8(&r) = v;
  return r;
}
// The call writes through p, so the variable must outlive it and have the type vt names: VT_I4
// needs a LONG, VT_R8 a double.
VARIANT ByRef(VARTYPE vt, void* p) {
  VARIANT r;
  V_VT(&r) = static_cast<VARTYPE>(vt | VT_BYREF);
  V_BYREF(&r) = p;
  return r;
}

class CallsThroughTheRewrittenLibrary : public ::testing::Test {
 protected:
  // The vtable view of the dual interface `iid` in a library.
  static ComPtr<ITypeInfo> VtableView(const wchar_t* path, const GUID& iid) {
    ComPtr<ITypeLib> lib;
    HRESULT hr = LoadTypeLibEx(WindowsPath(path).c_str(), REGKIND_NONE, lib.Receive());
    EXPECT_OK(hr);
    ComPtr<ITypeInfo> dispatch, vtable;
    // hr holds the result of whichever step failed: the lookup by GUID runs only if the library
    // was loaded.
    if (FAILED(hr) || FAILED(hr = lib->GetTypeInfoOfGuid(iid, dispatch.Receive()))) {
      ADD_FAILURE() << "GetTypeInfoOfGuid " << Hex(hr);
      return {};
    }
    HREFTYPE ref = 0;
    // As in Describer::Type, -1 leads from the dispatch view to the vtable view, the one whose
    // functions carry the vtable offsets.
    hr = dispatch->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref);
    EXPECT_OK(hr) << "GetRefTypeOfImplType(-1)";
    hr = dispatch->GetRefTypeInfo(ref, vtable.Receive());
    EXPECT_OK(hr) << "GetRefTypeInfo";
    return vtable;
  }

  // Belongs to the fixture and so outlives the interface pointers that are locals of the test
  // body.
  Apartment apartment_;
};

// The members the calls below reach, with the signatures the IDLs give them.
HRESULT STDMETHODCALLTYPE KmhToKnots(void*, double kmh, double* knots) {
  *knots = kmh / 1.852;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE PutPort(void* self, LONG port) {
  DescribedObject::Of(self).Number = port;
  return S_OK;
}
// Returns one more than PutPort stored, so a read that never came here cannot give the expected
// value: 8 is put, 9 comes back.
HRESULT STDMETHODCALLTYPE GetPort(void* self, LONG* port) {
  *port = DescribedObject::Of(self).Number + 1;
  return S_OK;
}
// Each parameter changes in its own way, so swapped or shifted arguments show up in the results.
HRESULT STDMETHODCALLTYPE GetLatitudeParams(void*, LONG* degree, LONG* minute, double* second,
                                            LONG* direction) {
  *degree += 1;
  *minute += 2;
  *second += 0.5;
  *direction = 1;  // cpSouth
  return S_OK;
}
HRESULT STDMETHODCALLTYPE Add(void*, LONG a, LONG b, LONG* sum) {
  *sum = a + b;
  return S_OK;
}
HRESULT STDMETHODCALLTYPE Twice(void*, LONG size, LONG* result) {
  *result = 2 * size;
  return S_OK;
}
// `steps` has a default in the library; the calls pass nothing for it.
HRESULT STDMETHODCALLTYPE Tune(void* self, VARIANT how, LONG steps) {
  // Records what the library supplied for the arguments left out: the default of `steps` in
  // Number, and -1 in Real if `how` came as VT_ERROR.
  DescribedObject::Of(self).Number = steps;
  DescribedObject::Of(self).Real = V_VT(&how) == VT_ERROR ? -1 : 0;
  return S_OK;
}

// Both GUIDs must match the interfaces in the type libraries, or VtableView finds nothing and the
// test stops at its first ASSERT_TRUE.
const GUID kITavGPSReceiverAX = {0xEE0028FA, 0xF0CB, 0x4509, {0x84, 0x50, 0xDD, 0x0E, 0x50, 0x06, 0xF5, 0x52}};
const GUID kITest2 = {0x1739B64A, 0x5643, 0x4DC4, {0x95, 0x72, 0x86, 0xC6, 0x4D, 0x28, 0x7A, 0xC3}};

TEST_F(CallsThroughTheRewrittenLibrary, ModuleInterfaceMethodsPropertiesAndInOutEnumerations) {
  // Placed by widl's library and called through the tool's; loading both from one file would
  // compare it with itself.
  ComPtr<ITypeInfo> layout = VtableView(TAVGPS_MODULE_TLB, kITavGPSReceiverAX);
  ComPtr<ITypeInfo> vtable = VtableView(TAVGPS_MODULE_REORDERED_TLB, kITavGPSReceiverAX);
  ASSERT_TRUE(layout && vtable);
  DescribedObject object(layout, vtable);
  object.Bind(L"KmhToKnots", INVOKE_FUNC, &KmhToKnots);
  object.Bind(L"Port", INVOKE_PROPERTYPUT, &PutPort);
  object.Bind(L"Port", INVOKE_PROPERTYGET, &GetPort);
  object.Bind(L"GetLatitudeParams", INVOKE_FUNC, &GetLatitudeParams);
  // A failed ASSERT_OK in Bind returns only from Bind. Without this check the calls would go on
  // into a null slot.
  if (HasFatalFailure()) return;

  Variant result;
  // 18.52 / 1.852 is 10 knots.
  HRESULT hr = object.Call(L"KmhToKnots", DISPATCH_METHOD, {R8(18.52)}, result.Get());
  ASSERT_OK(hr);
  ASSERT_EQ(V_VT(result.Get()), VT_R8);
  EXPECT_DOUBLE_EQ(V_R8(result.Get()), 10.0);

  hr = object.Call(L"Port", DISPATCH_PROPERTYPUT, {I4(8)}, nullptr);
  ASSERT_OK(hr);
  EXPECT_EQ(object.Number, 8);
  Variant port;
  hr = object.Call(L"Port", DISPATCH_PROPERTYGET, {}, port.Get());
  ASSERT_OK(hr);
  EXPECT_EQ(V_VT(port.Get()), VT_I4) << "an enumeration's value comes back as a 4-byte integer";
  EXPECT_EQ(V_I4(port.Get()), 9);

  LONG degree = 10, minute = 20, direction = 0;
  double second = 30;
  // In and out parameters go by reference, so the changes land in the locals above: 10 + 1, 20 +
  // 2, 30 + 0.5 and 1.
  hr = object.Call(L"GetLatitudeParams", DISPATCH_METHOD,
                   {ByRef(VT_I4, &degree), ByRef(VT_I4, &minute), ByRef(VT_R8, &second),
                    ByRef(VT_I4, &direction)},
                   nullptr);
  ASSERT_OK(hr);
  EXPECT_EQ(degree, 11);
  EXPECT_EQ(minute, 22);
  EXPECT_DOUBLE_EQ(second, 30.5);
  EXPECT_EQ(direction, 1);
}

TEST_F(CallsThroughTheRewrittenLibrary, DerivedInterfaceReachesItsOwnAndItsBasesMembers) {
  ComPtr<ITypeInfo> layout = VtableView(TAVGPS_FIXTURE_TLB, kITest2);
  ComPtr<ITypeInfo> vtable = VtableView(TAVGPS_FIXTURE_REORDERED_TLB, kITest2);
  ASSERT_TRUE(layout && vtable);
  DescribedObject object(layout, vtable);
  object.Bind(L"Add", INVOKE_FUNC, &Add);
  object.Bind(L"Twice", INVOKE_FUNC, &Twice);
  object.Bind(L"Tune", INVOKE_FUNC, &Tune);
  if (HasFatalFailure()) return;

  Variant sum, twice;
  HRESULT hr = object.Call(L"Add", DISPATCH_METHOD, {I4(40), I4(2)}, sum.Get());
  ASSERT_OK(hr);
  EXPECT_EQ(V_I4(sum.Get()), 42);
  // 200000 does not fit in 16 bits, so a parameter or result narrowed to a short would show.
  hr = object.Call(L"Twice", DISPATCH_METHOD, {I4(100000)}, twice.Get());
  ASSERT_OK(hr);
  EXPECT_EQ(V_I4(twice.Get()), 200000);
  // No arguments are given: the expected 7 can come only from the default value stored in the
  // library.
  hr = object.Call(L"Tune", DISPATCH_METHOD, {}, nullptr);
  ASSERT_OK(hr);
  EXPECT_EQ(object.Number, 7);
  EXPECT_EQ(object.Real, -1) << "a missing optional VARIANT arrives as VT_ERROR";
}

// Closes a process or thread handle when it goes out of scope; it cannot be copied, so no handle
// is closed twice.
class Handle {
 public:
  Handle() = default;
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (h_) CloseHandle(h_);
  }
  // Meant for an empty Handle: writing through the pointer does not close a handle already held.
  HANDLE* Receive() { return &h_; }
  HANDLE Get() const { return h_; }

 private:
  HANDLE h_ = nullptr;
};

// The tool on the fixture, `args` after IN and OUT; its exit status.
DWORD RunTool(const std::wstring& out, const std::wstring& args) {
  // The paths are quoted because they may contain spaces; args goes in as it is and is split by
  // the tool's command line parsing.
  std::wstring command = L"\"" + WindowsPath(TAVGPS_REORDER_TOOL) + L"\" \"" +
                         WindowsPath(TAVGPS_FIXTURE_TLB) + L"\" \"" + out + L"\" " + args;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // CreateProcessW may write to the command line, so it gets the string's own buffer instead of a
  // constant.
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &started)) {
    ADD_FAILURE() << "CreateProcess: " << GetLastError();
    // Neither 0 nor 1, the two statuses the test expects, so a tool that did not start cannot pass
    // for one that accepted or refused.
    return 0xFFFFFFFF;
  }
  Handle process, thread;
  *process.Receive() = started.hProcess;
  *thread.Receive() = started.hThread;
  // Waits at most 60 seconds. If the tool still runs then, this check fails the test and the
  // status read below is not a real exit status.
  EXPECT_EQ(WaitForSingleObject(process.Get(), 60000), WAIT_OBJECT_0);
  DWORD status = 0xFFFFFFFF;
  GetExitCodeProcess(process.Get(), &status);
  return status;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A type left out, placed twice or unknown fails the build instead of landing anywhere, and the
// failed run leaves no output behind for the build to embed.
TEST(ReorderTool, RefusesAnOrderThatDoesNotPlaceEveryTypeExactlyOnce) {
  // A name of its own, so that these runs do not overwrite the reordered fixture the other tests
  // load.
  const std::wstring out = WindowsPath(TAVGPS_FIXTURE_REORDERED_TLB) + L".refused";
  const std::wstring good = L"--order ITest1 ITest2 DTestEvents Fixture TxShade TxSize";
  // In turn: TxSize left out, TxSize placed twice, the unknown type ITest3, and a correct order
  // with a version for the unknown type DEvents.
  const std::wstring bad[] = {
      L"--order ITest1 ITest2 DTestEvents Fixture TxShade",
      L"--order ITest1 ITest2 DTestEvents Fixture TxShade TxSize TxSize",
      L"--order ITest1 ITest2 DTestEvents Fixture TxShade TxSize ITest3",
      good + L" --version-of DEvents 1.7",
  };
  for (const std::wstring& args : bad) {
    SCOPED_TRACE(Narrow(args));
    // A good run comes first in each round to put a file at `out`. The refused run then has to
    // remove it, so a stale output cannot pass for a fresh one.
    ASSERT_EQ(RunTool(out, good), 0u);
    ASSERT_TRUE(Exists(out));
    // Exactly 1 is required, so a crash with another exit code does not count as a refusal.
    EXPECT_EQ(RunTool(out, args), 1u);
    EXPECT_FALSE(Exists(out)) << "a refused run left its output";
  }
  DeleteFileW(out.c_str());
}

// The label becomes part of the test's name, so it must be unique and consist of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Libraries, ReorderedTypeLib, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.Label); });

}  // namespace
