// reorder_typelib IN.tlb OUT.tlb --order NAME... [--version-of NAME MAJOR.MINOR]...
//
// Writes a copy of IN.tlb whose type descriptions stand in the given order, with the versions
// given. widl stores an enumeration where it is first used and refuses version() on a
// dispinterface; everything else is copied as widl wrote it, member by member, through
// ICreateTypeLib2, and the few fields that Wine's writer records differently are then set to
// widl's values in the file (CorrectRecords).
// --order must name every type description of IN.tlb exactly once, so a type added to the IDL
// breaks the build until its place is chosen.
#include <windows.h>

#include <oaidl.h>
#include <oleauto.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "TypeLibCom.h"

using namespace typelib;

namespace {

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string Narrow(const std::wstring& w) {
  std::string s;
  for (wchar_t c : w) s += c < 128 ? static_cast<char>(c) : '?';
  return s;
}

void Check(HRESULT hr, const std::string& what) {
  if (FAILED(hr)) throw Failure(what + " failed: " + Hex(hr));
}

// Keeps the TYPEDESC/ARRAYDESC trees built for one description alive until it is added.
class DescStore {
 public:
  TYPEDESC* NewTypeDesc() { return &types_.emplace_back(); }
  ARRAYDESC* NewArrayDesc(USHORT dims) {
    auto& block = blocks_.emplace_back(sizeof(ARRAYDESC) + dims * sizeof(SAFEARRAYBOUND));
    return reinterpret_cast<ARRAYDESC*>(block.data());
  }
  ELEMDESC* NewElemDescs(size_t n) { return elems_.emplace_back(n).data(); }

 private:
  std::deque<TYPEDESC> types_;
  std::deque<std::vector<unsigned char>> blocks_;
  std::deque<std::vector<ELEMDESC>> elems_;
};

// The MSFT file format as far as the correction below needs it: the header, the optional
// help-DLL entry, the table of type description offsets, the segment directory whose first
// segment holds the type descriptions, and in each description its kind, vtable size, instance
// size and base.
class MsftFile {
 public:
  explicit MsftFile(const std::wstring& path) : path_(path) {
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw Failure("cannot open " + Narrow(path));
    LARGE_INTEGER size{};
    GetFileSizeEx(h, &size);
    bytes_.resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    const BOOL ok = ReadFile(h, bytes_.data(), static_cast<DWORD>(bytes_.size()), &got, nullptr);
    CloseHandle(h);
    if (!ok || got != bytes_.size()) throw Failure("cannot read " + Narrow(path));
    if (Int(0) != 0x5446534D) throw Failure(Narrow(path) + " is not an MSFT type library");
  }

  void Save() const {
    HANDLE h = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) throw Failure("cannot write " + Narrow(path_));
    DWORD put = 0;
    const BOOL ok = WriteFile(h, bytes_.data(), static_cast<DWORD>(bytes_.size()), &put, nullptr);
    CloseHandle(h);
    if (!ok || put != bytes_.size()) throw Failure("cannot write " + Narrow(path_));
  }

  UINT Count() const { return static_cast<UINT>(Int(kTypeCount)); }
  int Kind(UINT index) const { return Int(Record(index)) & 0xF; }
  uint16_t VtableSize(UINT index) const { return Short(Record(index) + kVtableSize); }
  void SetVtableSize(UINT index, uint16_t value) {
    bytes_[Record(index) + kVtableSize] = static_cast<unsigned char>(value & 0xFF);
    bytes_[Record(index) + kVtableSize + 1] = static_cast<unsigned char>(value >> 8);
  }
  // datatype1: for an interface the reference to its base.
  int Base(UINT index) const { return Int(Record(index) + kBase); }
  void SetBase(UINT index, int value) { SetInt(Record(index) + kBase, value); }
  int InstanceSize(UINT index) const { return Int(Record(index) + kSize); }
  void SetInstanceSize(UINT index, int value) { SetInt(Record(index) + kSize, value); }

 private:
  static constexpr size_t kTypeCount = 0x20, kFlags = 0x14, kHeaderSize = 0x54;
  static constexpr size_t kVtableSize = 0x4E;  // high half of the cImplTypes/cbSizeVft word
  static constexpr size_t kSize = 0x50, kBase = 0x54;
  static constexpr int kHelpDllFlag = 0x100;

  size_t Record(UINT index) const {
    if (index >= Count()) throw Failure("type " + std::to_string(index) + " is not in the file");
    const size_t table = kHeaderSize + ((Int(kFlags) & kHelpDllFlag) ? 4 : 0);
    const size_t segments = table + 4 * static_cast<size_t>(Count());
    const size_t base = static_cast<size_t>(Int(segments)) + static_cast<size_t>(Int(table + 4 * index));
    if (base + 0x64 > bytes_.size()) throw Failure("type " + std::to_string(index) + " lies outside the file");
    return base;
  }
  int Int(size_t at) const {
    if (at + 4 > bytes_.size()) throw Failure("truncated type library");
    return static_cast<int>(bytes_[at] | bytes_[at + 1] << 8 | bytes_[at + 2] << 16 |
                            static_cast<unsigned>(bytes_[at + 3]) << 24);
  }
  void SetInt(size_t at, int value) {
    for (size_t b = 0; b < 4; ++b)
      bytes_[at + b] = static_cast<unsigned char>(static_cast<unsigned>(value) >> (8 * b));
  }
  uint16_t Short(size_t at) const { return static_cast<uint16_t>(bytes_[at] | bytes_[at + 1] << 8); }

  std::wstring path_;
  std::vector<unsigned char> bytes_;
};

class Rewriter {
 public:
  Rewriter(ComPtr<ITypeLib> src, ComPtr<ICreateTypeLib2> dst) : src_(src), dst_(dst) {
    Check(src_->GetLibAttr(srcAttr_.Receive(src_)), "ITypeLib::GetLibAttr");
  }

  void Run(const std::vector<std::wstring>& order,
           const std::map<std::wstring, std::pair<WORD, WORD>>& versions) {
    CopyLibrary();
    const UINT count = src_->GetTypeInfoCount();
    std::map<std::wstring, UINT> indexOf;
    for (UINT i = 0; i < count; ++i) {
      Bstr name;
      Check(src_->GetDocumentation(static_cast<INT>(i), name.Receive(), nullptr, nullptr, nullptr),
            "ITypeLib::GetDocumentation");
      indexOf[name.Text()] = i;
    }
    std::vector<UINT> sequence;
    std::vector<bool> placed(count);
    for (const std::wstring& name : order) {
      auto it = indexOf.find(name);
      if (it == indexOf.end()) throw Failure("--order names " + Narrow(name) + ", which is not in the library");
      if (placed[it->second]) throw Failure("--order names " + Narrow(name) + " twice");
      placed[it->second] = true;
      sequence.push_back(it->second);
    }
    for (const auto& [name, index] : indexOf)
      if (!placed[index]) throw Failure("--order does not place " + Narrow(name));
    for (const auto& [name, version] : versions)
      if (!indexOf.count(name)) throw Failure("--version-of names " + Narrow(name) + ", which is not in the library");

    // Every description exists before any is filled, so references may point forward.
    created_.resize(count);
    for (UINT index : sequence) Create(index);
    for (UINT index : sequence) {
      Bstr name;
      src_->GetDocumentation(static_cast<INT>(index), name.Receive(), nullptr, nullptr, nullptr);
      auto v = versions.find(name.Text());
      Fill(index, v == versions.end() ? nullptr : &v->second);
    }
    // In the source order: widl writes a base interface before the interfaces derived from it,
    // and a derived interface's vtable offsets follow from its laid-out base.
    for (UINT i = 0; i < count; ++i) Check(created_[i]->LayOut(), "LayOut of type " + std::to_string(i));
    // Wine's LayOut marks a coclass dispatchable when it implements a dispatch interface; widl
    // does not, and the flags are the input's.
    for (UINT i = 0; i < count; ++i) {
      ComPtr<ITypeInfo> from = SourceView(i), now;
      Check(created_[i].As(now), "QueryInterface(ITypeInfo) of a new description");
      TypeAttr want, got;
      Check(from->GetTypeAttr(want.Receive(from)), "ITypeInfo::GetTypeAttr");
      Check(now->GetTypeAttr(got.Receive(now)), "ITypeInfo::GetTypeAttr");
      if (got->wTypeFlags != want->wTypeFlags)
        Check(created_[i]->SetTypeFlags(want->wTypeFlags), "ICreateTypeInfo::SetTypeFlags");
    }
    Check(dst_->SaveAllChanges(), "ICreateTypeLib2::SaveAllChanges");
    sequence_ = sequence;
    created_.clear();
    dst_.Reset();
  }

  // Where Wine 8's writer and widl disagree, the record gets widl's value, read from the input:
  // - a dispinterface: Wine writes IDispatch as its base record and a vtable size that counts
  //   IDispatch's seven entries, and its reader then lists those seven as functions of the
  //   dispinterface; widl writes no base (-1) and the size of the own functions only, and the
  //   reader still reports IDispatch as the one interface it implements.
  // - an enumeration in a SYS_WIN64 library: Wine writes the pointer size as its instance size,
  //   widl the 4 bytes an enumeration has.
  void CorrectRecords(const std::wstring& in, const std::wstring& out) const {
    const MsftFile source(in);
    MsftFile target(out);
    if (source.Count() != sequence_.size() || target.Count() != sequence_.size())
      throw Failure("the files do not hold the expected number of types");
    bool changed = false;
    for (UINT position = 0; position < sequence_.size(); ++position) {
      const UINT index = sequence_[position];
      ComPtr<ITypeInfo> info;
      Check(src_->GetTypeInfo(index, info.Receive()), "ITypeLib::GetTypeInfo");
      TypeAttr a;
      Check(info->GetTypeAttr(a.Receive(info)), "ITypeInfo::GetTypeAttr");
      const bool dispinterface = a->typekind == TKIND_DISPATCH && !(a->wTypeFlags & TYPEFLAG_FDUAL);
      if (!dispinterface && a->typekind != TKIND_ENUM) continue;
      if (source.Kind(index) != a->typekind || target.Kind(position) != a->typekind)
        throw Failure("type " + std::to_string(position) + " has another kind in the file");
      if (a->typekind == TKIND_ENUM) {
        if (target.InstanceSize(position) != source.InstanceSize(index)) {
          target.SetInstanceSize(position, source.InstanceSize(index));
          changed = true;
        }
        continue;
      }
      if (source.Base(index) != -1)
        throw Failure("dispinterface " + std::to_string(position) + " has a base record in the input");
      if (target.VtableSize(position) != source.VtableSize(index) || target.Base(position) != -1) {
        target.SetVtableSize(position, source.VtableSize(index));
        target.SetBase(position, -1);
        changed = true;
      }
    }
    if (changed) target.Save();
  }

 private:
  // Wine keeps custom data newest first: adding it last to first keeps the order it is read in.
  static void SetCust(const CustData& cust, const std::string& what,
                      const std::function<HRESULT(const GUID&, VARIANT*)>& set) {
    for (DWORD i = cust.Get().cCustData; i-- > 0;)
      Check(set(cust.Get().prgCustData[i].guid, &cust.Get().prgCustData[i].varValue), what);
  }

  // The description whose members are copied: for a dual interface its vtable view, from which
  // the writer derives the dispatch view again.
  ComPtr<ITypeInfo> SourceView(UINT index) {
    ComPtr<ITypeInfo> info;
    Check(src_->GetTypeInfo(index, info.Receive()), "ITypeLib::GetTypeInfo");
    TypeAttr a;
    Check(info->GetTypeAttr(a.Receive(info)), "ITypeInfo::GetTypeAttr");
    if (a->typekind == TKIND_DISPATCH && (a->wTypeFlags & TYPEFLAG_FDUAL)) {
      HREFTYPE ref = 0;
      ComPtr<ITypeInfo> vtable;
      Check(info->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref), "GetRefTypeOfImplType(-1)");
      Check(info->GetRefTypeInfo(ref, vtable.Receive()), "GetRefTypeInfo of the vtable view");
      return vtable;
    }
    return info;
  }

  void CopyLibrary() {
    Check(dst_->SetGuid(srcAttr_->guid), "ICreateTypeLib::SetGuid");
    Check(dst_->SetLcid(srcAttr_->lcid), "ICreateTypeLib::SetLcid");
    Check(dst_->SetVersion(srcAttr_->wMajorVerNum, srcAttr_->wMinorVerNum), "ICreateTypeLib::SetVersion");
    Check(dst_->SetLibFlags(srcAttr_->wLibFlags), "ICreateTypeLib::SetLibFlags");
    Bstr name, doc, helpFile;
    DWORD helpContext = 0;
    Check(src_->GetDocumentation(-1, name.Receive(), doc.Receive(), &helpContext, helpFile.Receive()),
          "ITypeLib::GetDocumentation(-1)");
    Check(dst_->SetName(name.Get()), "ICreateTypeLib::SetName");
    if (doc.Get()) Check(dst_->SetDocString(doc.Get()), "ICreateTypeLib::SetDocString");
    if (helpFile.Get()) Check(dst_->SetHelpFileName(helpFile.Get()), "ICreateTypeLib::SetHelpFileName");
    if (helpContext) Check(dst_->SetHelpContext(helpContext), "ICreateTypeLib::SetHelpContext");
    ComPtr<ITypeLib2> src2;
    if (SUCCEEDED(src_.As(src2))) {
      Bstr helpString, helpDll;
      DWORD stringContext = 0;
      if (SUCCEEDED(src2->GetDocumentation2(-1, srcAttr_->lcid, helpString.Receive(), &stringContext,
                                            helpDll.Receive()))) {
        if (stringContext) Check(dst_->SetHelpStringContext(stringContext), "SetHelpStringContext");
        if (helpDll.Get()) Check(dst_->SetHelpStringDll(helpDll.Get()), "SetHelpStringDll");
      }
      CustData cust;
      if (SUCCEEDED(src2->GetAllCustData(cust.Receive())))
        SetCust(cust, "ICreateTypeLib2::SetCustData",
                [&](const GUID& g, VARIANT* v) { return dst_->SetCustData(g, v); });
    }
  }

  void Create(UINT index) {
    ComPtr<ITypeInfo> view = SourceView(index);
    TypeAttr a;
    Check(view->GetTypeAttr(a.Receive(view)), "ITypeInfo::GetTypeAttr");
    Bstr name;
    Check(src_->GetDocumentation(static_cast<INT>(index), name.Receive(), nullptr, nullptr, nullptr),
          "ITypeLib::GetDocumentation");
    if (a->typekind == TKIND_MODULE) throw Failure(Narrow(name.Text()) + ": modules are not supported");
    ComPtr<ICreateTypeInfo> info;
    Check(dst_->CreateTypeInfo(name.Get(), a->typekind, info.Receive()),
          "CreateTypeInfo " + Narrow(name.Text()));
    created_[index] = info;
  }

  // A reference of `from` as a reference of `to`: a type of the library itself becomes the
  // corresponding new description, any other (stdole2's IDispatch...) stays where it is.
  HREFTYPE MapRef(ITypeInfo* from, HREFTYPE ref, ICreateTypeInfo* to) {
    ComPtr<ITypeInfo> target;
    Check(from->GetRefTypeInfo(ref, target.Receive()), "ITypeInfo::GetRefTypeInfo");
    ComPtr<ITypeLib> lib;
    UINT index = 0;
    Check(target->GetContainingTypeLib(lib.Receive(), &index), "ITypeInfo::GetContainingTypeLib");
    LibAttr attr;
    Check(lib->GetLibAttr(attr.Receive(lib)), "ITypeLib::GetLibAttr");
    ComPtr<ITypeInfo> mapped = target;
    if (IsEqualGUID(attr->guid, srcAttr_->guid) && index < created_.size())
      Check(created_[index].As(mapped), "QueryInterface(ITypeInfo) of a new description");
    HREFTYPE out = 0;
    Check(to->AddRefTypeInfo(mapped.Get(), &out), "ICreateTypeInfo::AddRefTypeInfo");
    return out;
  }

  void CopyTypeDesc(ITypeInfo* from, const TYPEDESC& in, TYPEDESC& out, ICreateTypeInfo* to,
                    DescStore& store) {
    out.vt = in.vt;
    switch (in.vt) {
      case VT_PTR:
      case VT_SAFEARRAY:
        out.lptdesc = store.NewTypeDesc();
        CopyTypeDesc(from, *in.lptdesc, *out.lptdesc, to, store);
        break;
      case VT_CARRAY: {
        ARRAYDESC* a = store.NewArrayDesc(in.lpadesc->cDims);
        a->cDims = in.lpadesc->cDims;
        for (USHORT d = 0; d < a->cDims; ++d) a->rgbounds[d] = in.lpadesc->rgbounds[d];
        CopyTypeDesc(from, in.lpadesc->tdescElem, a->tdescElem, to, store);
        out.lpadesc = a;
        break;
      }
      case VT_USERDEFINED:
        out.hreftype = MapRef(from, in.hreftype, to);
        break;
      default:
        break;
    }
  }

  void CopyElemDesc(ITypeInfo* from, const ELEMDESC& in, ELEMDESC& out, ICreateTypeInfo* to,
                    DescStore& store) {
    out = in;  // paramdesc (flags, and the default value the source keeps alive)
    CopyTypeDesc(from, in.tdesc, out.tdesc, to, store);
  }


  void Fill(UINT index, const std::pair<WORD, WORD>* version) {
    ComPtr<ITypeInfo> from = SourceView(index);
    ICreateTypeInfo* to = created_[index].Get();
    ComPtr<ICreateTypeInfo2> to2;
    Check(created_[index].As(to2), "QueryInterface(ICreateTypeInfo2)");
    ComPtr<ITypeInfo2> from2;
    Check(from.As(from2), "QueryInterface(ITypeInfo2)");
    TypeAttr a;
    Check(from->GetTypeAttr(a.Receive(from)), "ITypeInfo::GetTypeAttr");

    Check(to->SetGuid(a->guid), "ICreateTypeInfo::SetGuid");
    Check(to->SetTypeFlags(a->wTypeFlags), "ICreateTypeInfo::SetTypeFlags");
    if (version)
      Check(to->SetVersion(version->first, version->second), "ICreateTypeInfo::SetVersion");
    else
      Check(to->SetVersion(a->wMajorVerNum, a->wMinorVerNum), "ICreateTypeInfo::SetVersion");
    Check(to->SetAlignment(a->cbAlignment), "ICreateTypeInfo::SetAlignment");
    if (a->idldescType.wIDLFlags)
      Check(to->SetTypeIdldesc(&a->idldescType), "ICreateTypeInfo::SetTypeIdldesc");
    Bstr doc;
    DWORD helpContext = 0;
    Check(from->GetDocumentation(MEMBERID_NIL, nullptr, doc.Receive(), &helpContext, nullptr),
          "ITypeInfo::GetDocumentation");
    if (doc.Get()) Check(to->SetDocString(doc.Get()), "ICreateTypeInfo::SetDocString");
    if (helpContext) Check(to->SetHelpContext(helpContext), "ICreateTypeInfo::SetHelpContext");
    DWORD stringContext = 0;
    if (SUCCEEDED(from2->GetDocumentation2(MEMBERID_NIL, 0, nullptr, &stringContext, nullptr)) &&
        stringContext)
      Check(to2->SetHelpStringContext(stringContext), "ICreateTypeInfo2::SetHelpStringContext");
    CustData cust;
    if (SUCCEEDED(from2->GetAllCustData(cust.Receive())))
      SetCust(cust, "ICreateTypeInfo2::SetCustData",
              [&](const GUID& g, VARIANT* v) { return to2->SetCustData(g, v); });

    if (a->typekind == TKIND_ALIAS) {
      DescStore store;
      TYPEDESC alias{};
      CopyTypeDesc(from.Get(), a->tdescAlias, alias, to, store);
      Check(to->SetTypeDescAlias(&alias), "ICreateTypeInfo::SetTypeDescAlias");
    }

    for (UINT i = 0; i < a->cImplTypes; ++i) {
      HREFTYPE ref = 0;
      Check(from->GetRefTypeOfImplType(i, &ref), "ITypeInfo::GetRefTypeOfImplType");
      Check(to->AddImplType(i, MapRef(from.Get(), ref, to)), "ICreateTypeInfo::AddImplType");
      INT flags = 0;
      Check(from->GetImplTypeFlags(i, &flags), "ITypeInfo::GetImplTypeFlags");
      if (flags) Check(to->SetImplTypeFlags(i, flags), "ICreateTypeInfo::SetImplTypeFlags");
      // Not read: Wine 8's ITypeInfo2::GetAllImplTypeCustData crashes (null list), and widl
      // writes no custom data on implemented interfaces.
    }

    for (UINT i = 0; i < a->cFuncs; ++i) CopyFunc(from, from2.Get(), i, to, to2.Get());
    for (UINT i = 0; i < a->cVars; ++i) CopyVar(from, from2.Get(), i, to, to2.Get());
  }

  void CopyFunc(const ComPtr<ITypeInfo>& from, ITypeInfo2* from2, UINT i, ICreateTypeInfo* to,
                ICreateTypeInfo2* to2) {
    FuncDesc f;
    Check(from->GetFuncDesc(i, f.Receive(from)), "ITypeInfo::GetFuncDesc");
    DescStore store;
    FUNCDESC copy = *f.Get();
    copy.lprgelemdescParam = store.NewElemDescs(f->cParams ? f->cParams : 1);
    for (SHORT p = 0; p < f->cParams; ++p)
      CopyElemDesc(from.Get(), f->lprgelemdescParam[p], copy.lprgelemdescParam[p], to, store);
    CopyElemDesc(from.Get(), f->elemdescFunc, copy.elemdescFunc, to, store);
    Check(to->AddFuncDesc(i, &copy), "ICreateTypeInfo::AddFuncDesc " + std::to_string(i));

    // Names and documentation are reachable by member id only: a put or putref that shares its
    // id with an earlier get reads the get's names, retval included. A put's value never has a
    // readable name (even a named one reads back as the function's name alone), so a put is
    // given at most its function's and leading parameters' names.
    std::vector<Bstr> names(f->cParams + 1);
    std::vector<BSTR> raw(names.size());
    UINT got = 0;
    Check(from->GetNames(f->memid, raw.data(), static_cast<UINT>(raw.size()), &got), "ITypeInfo::GetNames");
    for (UINT n = 0; n < got; ++n) *names[n].Receive() = raw[n];
    UINT useful = got;
    if (f->invkind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF))
      useful = std::min<UINT>(got, static_cast<UINT>(f->cParams));
    std::vector<LPOLESTR> set;
    for (UINT n = 0; n < useful; ++n) set.push_back(names[n].Get());
    if (!set.empty())
      Check(to->SetFuncAndParamNames(i, set.data(), static_cast<UINT>(set.size())),
            "ICreateTypeInfo::SetFuncAndParamNames " + std::to_string(i));

    Bstr doc;
    DWORD helpContext = 0;
    Check(from->GetDocumentation(f->memid, nullptr, doc.Receive(), &helpContext, nullptr),
          "ITypeInfo::GetDocumentation");
    if (doc.Get()) Check(to->SetFuncDocString(i, doc.Get()), "ICreateTypeInfo::SetFuncDocString");
    if (helpContext) Check(to->SetFuncHelpContext(i, helpContext), "ICreateTypeInfo::SetFuncHelpContext");
    DWORD stringContext = 0;
    if (SUCCEEDED(from2->GetDocumentation2(f->memid, 0, nullptr, &stringContext, nullptr)) &&
        stringContext)
      Check(to2->SetFuncHelpStringContext(i, stringContext), "SetFuncHelpStringContext");
    CustData cust;
    if (SUCCEEDED(from2->GetAllFuncCustData(i, cust.Receive())))
      SetCust(cust, "ICreateTypeInfo2::SetFuncCustData",
              [&](const GUID& g, VARIANT* v) { return to2->SetFuncCustData(i, g, v); });
    for (SHORT p = 0; p < f->cParams; ++p) {
      CustData paramCust;
      if (SUCCEEDED(from2->GetAllParamCustData(i, static_cast<UINT>(p), paramCust.Receive())))
        SetCust(paramCust, "ICreateTypeInfo2::SetParamCustData", [&](const GUID& g, VARIANT* v) {
          return to2->SetParamCustData(i, static_cast<UINT>(p), g, v);
        });
    }
  }

  void CopyVar(const ComPtr<ITypeInfo>& from, ITypeInfo2* from2, UINT i, ICreateTypeInfo* to,
               ICreateTypeInfo2* to2) {
    VarDesc v;
    Check(from->GetVarDesc(i, v.Receive(from)), "ITypeInfo::GetVarDesc");
    DescStore store;
    VARDESC copy = *v.Get();
    CopyElemDesc(from.Get(), v->elemdescVar, copy.elemdescVar, to, store);
    Check(to->AddVarDesc(i, &copy), "ICreateTypeInfo::AddVarDesc " + std::to_string(i));
    Bstr name, doc;
    DWORD helpContext = 0;
    Check(from->GetDocumentation(v->memid, name.Receive(), doc.Receive(), &helpContext, nullptr),
          "ITypeInfo::GetDocumentation");
    if (name.Get()) Check(to->SetVarName(i, name.Get()), "ICreateTypeInfo::SetVarName");
    if (doc.Get()) Check(to->SetVarDocString(i, doc.Get()), "ICreateTypeInfo::SetVarDocString");
    if (helpContext) Check(to->SetVarHelpContext(i, helpContext), "ICreateTypeInfo::SetVarHelpContext");
    DWORD stringContext = 0;
    if (SUCCEEDED(from2->GetDocumentation2(v->memid, 0, nullptr, &stringContext, nullptr)) &&
        stringContext)
      Check(to2->SetVarHelpStringContext(i, stringContext), "SetVarHelpStringContext");
    CustData cust;
    if (SUCCEEDED(from2->GetAllVarCustData(i, cust.Receive())))
      SetCust(cust, "ICreateTypeInfo2::SetVarCustData",
              [&](const GUID& g, VARIANT* value) { return to2->SetVarCustData(i, g, value); });
  }

  ComPtr<ITypeLib> src_;
  ComPtr<ICreateTypeLib2> dst_;
  LibAttr srcAttr_;
  std::vector<ComPtr<ICreateTypeInfo>> created_;  // by index in the source library
  std::vector<UINT> sequence_;                      // source index of each new position
};

int Usage() {
  std::fprintf(stderr,
               "usage: reorder_typelib IN.tlb OUT.tlb --order NAME... "
               "[--version-of NAME MAJOR.MINOR]...\n");
  return 2;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return Usage();
  const std::wstring in = WindowsPath(argv[1]);
  const std::wstring out = WindowsPath(argv[2]);
  std::vector<std::wstring> order;
  std::map<std::wstring, std::pair<WORD, WORD>> versions;
  for (int i = 3; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--order") {
      while (i + 1 < argc && std::wcsncmp(argv[i + 1], L"--", 2) != 0) order.push_back(argv[++i]);
    } else if (arg == L"--version-of" && i + 2 < argc) {
      unsigned major = 0, minor = 0;
      if (std::swscanf(argv[i + 2], L"%u.%u", &major, &minor) != 2 || major > 0xFFFF || minor > 0xFFFF)
        return Usage();
      versions[argv[i + 1]] = {static_cast<WORD>(major), static_cast<WORD>(minor)};
      i += 2;
    } else {
      return Usage();
    }
  }
  if (order.empty()) return Usage();

  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  int status = 0;
  try {
    ComPtr<ITypeLib> src;
    Check(LoadTypeLibEx(in.c_str(), REGKIND_NONE, src.Receive()), "LoadTypeLibEx " + Narrow(in));
    LibAttr attr;
    Check(src->GetLibAttr(attr.Receive(src)), "ITypeLib::GetLibAttr");
    DeleteFileW(out.c_str());  // no earlier output survives a failed run
    ComPtr<ICreateTypeLib2> dst;
    Check(CreateTypeLib2(attr->syskind, out.c_str(), dst.Receive()), "CreateTypeLib2 " + Narrow(out));
    Rewriter rewriter(src, dst);
    dst.Reset();
    rewriter.Run(order, versions);
    rewriter.CorrectRecords(in, out);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "reorder_typelib: %s\n", e.what());
    DeleteFileW(out.c_str());
    status = 1;
  }
  CoUninitialize();
  return status;
}
