// docs/host-guide.md against the type library in the module's file: the member reference has,
// under the heading of each interface, one row per member of that interface with its DISPID, and
// no row for a member the interface lacks. The library itself is read, not the IDL, so the check
// covers what clients see.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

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

// The rows "| `Name` | kind | DISPID | ..." under the heading "### `interfaceName`", up to the
// next heading: name to DISPID text.
std::map<std::string, std::string> ReferenceRows(const std::string& guide,
                                                 const std::string& interfaceName) {
  std::map<std::string, std::string> rows;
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
    // The third cell is the DISPID.
    size_t cell = line.find('|', nameEnd);
    cell = line.find('|', cell + 1);
    const size_t next = line.find('|', cell + 1);
    std::string id = line.substr(cell + 1, next - cell - 1);
    id.erase(0, id.find_first_not_of(' '));
    id.erase(id.find_last_not_of(' ') + 1);
    rows[name] = id;
  }
  return rows;
}

std::string Narrow(const wchar_t* w) { return w ? std::string(w, w + wcslen(w)) : std::string(); }

TEST(HostGuideReference, EveryMemberOfEveryInterfaceHasItsRow) {
  TComPtr<ITypeLib> library;
  ASSERT_HR(S_OK, LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library.Receive()));
  const std::string guide = Guide();
  ASSERT_FALSE(guide.empty()) << "docs/host-guide.md not found";
  const GUID* const interfaces[] = {&IID_ITavGPSReceiverAX, &IID_ITavGPSReceiverAX2,
                                    &IID_ITavGPSSatellites, &IID_ITavGPSSatellite,
                                    &IID_ITavGPSSignals,    &IID_ITavGPSSignal};
  for (const GUID* iid : interfaces) {
    TComPtr<ITypeInfo> dispatchView, vtableView;
    ASSERT_HR(S_OK, library->GetTypeInfoOfGuid(*iid, dispatchView.Receive()));
    HREFTYPE ref = 0;
    ASSERT_HR(S_OK, dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref));
    ASSERT_HR(S_OK, dispatchView->GetRefTypeInfo(ref, vtableView.Receive()));
    TBstr interfaceName;
    vtableView->GetDocumentation(MEMBERID_NIL, interfaceName.Receive(), nullptr, nullptr, nullptr);
    const std::string name = Narrow(interfaceName.Get());
    SCOPED_TRACE(name);
    std::map<std::string, std::string> rows = ReferenceRows(guide, name);
    EXPECT_FALSE(rows.empty()) << "no reference section \"### `" << name << "`\"";

    // The vtable view holds the interface's own entries only, the inherited ones not.
    TYPEATTR* a = nullptr;
    ASSERT_HR(S_OK, vtableView->GetTypeAttr(&a));
    const WORD count = a->cFuncs;
    vtableView->ReleaseTypeAttr(a);
    std::map<std::string, DISPID> members;
    for (UINT i = 0; i < count; ++i) {
      FUNCDESC* f = nullptr;
      ASSERT_HR(S_OK, vtableView->GetFuncDesc(i, &f));
      TBstr member;
      vtableView->GetDocumentation(f->memid, member.Receive(), nullptr, nullptr, nullptr);
      members[Narrow(member.Get())] = f->memid;
      vtableView->ReleaseFuncDesc(f);
    }
    for (const auto& [member, id] : members) {
      const auto row = rows.find(member);
      if (row == rows.end()) {
        ADD_FAILURE() << member << " has no row in the reference";
        continue;
      }
      EXPECT_EQ(row->second, std::to_string(id)) << member << ": the DISPID in the reference";
    }
    for (const auto& [row, id] : rows) {
      EXPECT_TRUE(members.count(row)) << "the reference names " << row << ", which " << name
                                      << " does not have";
    }
  }
}

}  // namespace
