// docs/host-guide.md against the type library in the module's file: the member reference has,
// under the heading of each interface (the events' included), one row per member of that
// interface with its DISPID, and no row for a member the interface lacks; every member has a
// one-line help string, and its row's fifth cell, backquotes left out, is that help string. The
// library itself is read, not the IDL, so the check covers what clients see.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"

namespace {

std::string Guide() {
  std::ifstream in(TAVGPS_SOURCE_DIR "/docs/host-guide.md", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct TRow {
  std::string Id;    // the third cell
  std::string Help;  // the fifth cell without its backquotes
};

std::string Trimmed(std::string s) {
  s.erase(0, s.find_first_not_of(' '));
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// The rows "| `Name` | kind | DISPID | arguments | help string | ..." under the heading
// "### `interfaceName`", up to the next heading.
std::map<std::string, TRow> ReferenceRows(const std::string& guide,
                                          const std::string& interfaceName) {
  std::map<std::string, TRow> rows;
  const std::string heading = "\n### `" + interfaceName + "`\n";
  const size_t start = guide.find(heading);
  if (start == std::string::npos) return rows;
  std::istringstream section(guide.substr(start + heading.size()));
  std::string line;
  while (std::getline(section, line)) {
    if (line.rfind("#", 0) == 0) break;
    if (line.rfind("| `", 0) != 0) continue;
    const size_t nameEnd = line.find('`', 3);
    const std::string name = line.substr(3, nameEnd - 3);
    std::vector<std::string> cells;
    for (size_t bar = 0, next; (next = line.find('|', bar + 1)) != std::string::npos; bar = next)
      cells.push_back(Trimmed(line.substr(bar + 1, next - bar - 1)));
    TRow row;
    if (cells.size() > 2) row.Id = cells[2];
    if (cells.size() > 4) {
      for (char ch : cells[4])
        if (ch != '`') row.Help += ch;
    }
    rows[name] = row;
  }
  return rows;
}

std::string Narrow(const wchar_t* w) { return w ? std::string(w, w + wcslen(w)) : std::string(); }

// The view that lists the interface's own members: a dual interface's vtable view (the inherited
// entries not in it), or the dispinterface itself.
HRESULT OwnMembersView(ITypeInfo* described, TComPtr<ITypeInfo>& view) {
  TYPEATTR* a = nullptr;
  HRESULT hr = described->GetTypeAttr(&a);
  if (FAILED(hr)) return hr;
  const bool dualDispatchView = a->typekind == TKIND_DISPATCH && (a->wTypeFlags & TYPEFLAG_FDUAL);
  described->ReleaseTypeAttr(a);
  HREFTYPE ref = 0;
  if (!dualDispatchView) {
    view = TComPtr<ITypeInfo>(described);
    return S_OK;
  }
  hr = described->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref);
  return SUCCEEDED(hr) ? described->GetRefTypeInfo(ref, view.Receive()) : hr;
}

TEST(HostGuideReference, EveryMemberOfEveryInterfaceHasItsRow) {
  TComPtr<ITypeLib> library;
  ASSERT_HR(S_OK, LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library.Receive()));
  const std::string guide = Guide();
  ASSERT_FALSE(guide.empty()) << "docs/host-guide.md not found";
  // Every interface of the library (a dual one is listed once, as its dispatch view), so an
  // interface added later is held to the same rule without a change here.
  std::vector<TComPtr<ITypeInfo>> interfaces;
  for (UINT i = 0, n = library->GetTypeInfoCount(); i < n; ++i) {
    TYPEKIND kind = TKIND_MAX;
    ASSERT_HR(S_OK, library->GetTypeInfoType(i, &kind));
    if (kind != TKIND_DISPATCH && kind != TKIND_INTERFACE) continue;
    interfaces.emplace_back();
    ASSERT_HR(S_OK, library->GetTypeInfo(i, interfaces.back().Receive()));
  }
  const GUID* const known[] = {&IID_ITavGPSReceiverAX, &IID_ITavGPSReceiverAX2,
                               &IID_ITavGPSSatellites, &IID_ITavGPSSatellite,
                               &DIID_ITavGPSReceiverAXEvents};
  for (const GUID* iid : known) {
    TComPtr<ITypeInfo> info;
    EXPECT_HR(S_OK, library->GetTypeInfoOfGuid(*iid, info.Receive()));
  }
  EXPECT_GE(interfaces.size(), std::size(known));
  for (const TComPtr<ITypeInfo>& described : interfaces) {
    TComPtr<ITypeInfo> view;
    ASSERT_HR(S_OK, OwnMembersView(described.Get(), view));
    TBstr interfaceName;
    view->GetDocumentation(MEMBERID_NIL, interfaceName.Receive(), nullptr, nullptr, nullptr);
    const std::string name = Narrow(interfaceName.Get());
    std::map<std::string, TRow> rows = ReferenceRows(guide, name);
    EXPECT_FALSE(rows.empty()) << "no reference section \"### `" << name << "`\"";

    TYPEATTR* a = nullptr;
    ASSERT_HR(S_OK, view->GetTypeAttr(&a));
    const WORD count = a->cFuncs;
    view->ReleaseTypeAttr(a);
    struct TMember {
      DISPID Id;
      std::string Help;
    };
    std::map<std::string, TMember> members;
    for (UINT i = 0; i < count; ++i) {
      FUNCDESC* f = nullptr;
      ASSERT_HR(S_OK, view->GetFuncDesc(i, &f));
      TBstr member, help;
      view->GetDocumentation(f->memid, member.Receive(), help.Receive(), nullptr, nullptr);
      members[Narrow(member.Get())] = {f->memid, Narrow(help.Get())};
      view->ReleaseFuncDesc(f);
    }
    for (const auto& [member, m] : members) {
      const std::string who = name + "." + member + " (DISPID " + std::to_string(m.Id) + ")";
      if (m.Help.empty())
        ADD_FAILURE() << who << " has no help string: give its line in the IDL a helpstring(\"...\")";
      else if (m.Help.find_first_of("\r\n") != std::string::npos)
        ADD_FAILURE() << who << ": its help string is more than one line";
      const auto row = rows.find(member);
      if (row == rows.end()) {
        ADD_FAILURE() << who << " has no row under \"### `" << name << "`\" in docs/host-guide.md";
        continue;
      }
      EXPECT_EQ(row->second.Id, std::to_string(m.Id)) << who << ": the DISPID in the guide's row";
      if (!m.Help.empty() && row->second.Help != m.Help)
        ADD_FAILURE() << who << ": the guide's row differs from the help string (the row's fifth "
                      << "cell, backquotes left out, must equal it)\n  help string: \"" << m.Help
                      << "\"\n  guide's row: \"" << row->second.Help << "\"";
    }
    for (const auto& [row, r] : rows) {
      EXPECT_TRUE(members.count(row)) << "the reference names " << row << ", which " << name
                                      << " does not have";
    }
  }
}

}  // namespace
