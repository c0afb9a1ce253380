// The members of the second interface that read GST, HDT/THS, TXT, GBS and GNS, on a fresh
// control: each at its DISPID, documented with its unit, and answering "not received" the
// same way through its vtable slot and late bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/com/Variant.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/ControlTest.h"
#include "activex/support/HResultAssertions.h"

namespace {

// Checks a table of members against a control that has received no sentence. One test looks up
// each row by name and reads its help string from the type info; the other calls each row through
// Invoke and through the vtable and compares both answers with the row. The kind in a row decides
// which VARIANT type is expected and how the vtable answer is turned into text. A new row also
// needs its own case in ThroughVtable, which selects the method by DISPID.
enum class TKind { Double, Long, Text };

// One row of the table. Fresh is a double for both numeric kinds and is cast to LONG where a Long
// is compared; Text rows hold 0 there and it is not read.
struct TMember {
  const wchar_t* Name;
  DISPID Id;
  TKind Kind;
  double Fresh;          // for Double and Long
  const char* Unit;      // a word the help string must hold
};

// In DISPID order, as the interface appends them.
const TMember kMembers[] = {
    {L"GetPseudorangeRms", 324, TKind::Double, -1, "metres"},
    {L"GetErrorEllipseMajor", 325, TKind::Double, -1, "metres"},
    {L"GetErrorEllipseMinor", 326, TKind::Double, -1, "metres"},
    {L"GetErrorEllipseOrientation", 327, TKind::Double, -1, "degrees"},
    {L"GetLatitudeError", 328, TKind::Double, -1, "metres"},
    {L"GetLongitudeError", 329, TKind::Double, -1, "metres"},
    {L"GetAltitudeError", 330, TKind::Double, -1, "metres"},
    {L"GetTrueHeading", 331, TKind::Double, -1, "degrees"},
    {L"GetTrueHeadingSource", 332, TKind::Text, 0, "HDT"},
    {L"GetTrueHeadingMode", 333, TKind::Text, 0, "THS"},
    {L"GetReceiverText", 334, TKind::Text, 0, "TXT"},
    {L"GetReceiverTextCount", 335, TKind::Long, 0, "TXT"},
    {L"GetFaultLatitudeError", 336, TKind::Double, -1, "metres"},
    {L"GetFaultLongitudeError", 337, TKind::Double, -1, "metres"},
    {L"GetFaultAltitudeError", 338, TKind::Double, -1, "metres"},
    {L"GetFaultSatellite", 339, TKind::Long, 0, "satellite"},
    {L"GetFaultProbability", 340, TKind::Double, -1, "0 to 1"},
    {L"GetFaultBias", 341, TKind::Double, -1, "metres"},
    {L"GetFaultBiasDeviation", 342, TKind::Double, -1, "metres"},
    {L"GetPositionModes", 343, TKind::Text, 0, "GNS"},
};

// Cuts each wide character down to a char, so it suits ASCII text only. The pointer must not be
// null, which is why callers test a BSTR first.
std::string Narrow(const wchar_t* w) { return std::string(w, w + wcslen(w)); }

class SentenceMembersTest : public TControlTest {
 protected:
  // Late-bound call without arguments: the member's out parameter is not passed, its value comes
  // back in result.
  HRESULT Call(DISPID id, VARIANT* result) {
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return second_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, result,
                           nullptr, nullptr);
  }
  // The member through its vtable slot, as text: the number, or the BSTR ("<null>" for none).
  std::string ThroughVtable(const TMember& m) {
    ITavGPSReceiverAX2* c = second_.Get();
    // 7 is the fresh value of no row, so a method that returns S_OK without writing gives
    // "7.000000" and fails the comparison.
    double d = 7;
    LONG l = 7;
    TBstr b;
    // Stays in place when no case matches the DISPID, so a row without a case reports "failed"
    // instead of passing.
    HRESULT hr = E_NOTIMPL;
    switch (m.Id) {
      case 324: hr = c->GetPseudorangeRms(&d); break;
      case 325: hr = c->GetErrorEllipseMajor(&d); break;
      case 326: hr = c->GetErrorEllipseMinor(&d); break;
      case 327: hr = c->GetErrorEllipseOrientation(&d); break;
      case 328: hr = c->GetLatitudeError(&d); break;
      case 329: hr = c->GetLongitudeError(&d); break;
      case 330: hr = c->GetAltitudeError(&d); break;
      case 331: hr = c->GetTrueHeading(&d); break;
      case 332: hr = c->GetTrueHeadingSource(b.Receive()); break;
      case 333: hr = c->GetTrueHeadingMode(b.Receive()); break;
      case 334: hr = c->GetReceiverText(b.Receive()); break;
      case 335: hr = c->GetReceiverTextCount(&l); break;
      case 336: hr = c->GetFaultLatitudeError(&d); break;
      case 337: hr = c->GetFaultLongitudeError(&d); break;
      case 338: hr = c->GetFaultAltitudeError(&d); break;
      case 339: hr = c->GetFaultSatellite(&l); break;
      case 340: hr = c->GetFaultProbability(&d); break;
      case 341: hr = c->GetFaultBias(&d); break;
      case 342: hr = c->GetFaultBiasDeviation(&d); break;
      case 343: hr = c->GetPositionModes(b.Receive()); break;
    }
    // The failure becomes text that can equal neither a number nor "<null>", so the caller's
    // comparison fails and prints the HRESULT.
    if (hr != S_OK) return "failed " + Hex(hr);
    switch (m.Kind) {
      case TKind::Double: return std::to_string(d);
      // Goes through double so that the format matches std::to_string(m.Fresh): a count of 0 gives
      // "0.000000", where a LONG would give "0".
      case TKind::Long: return std::to_string(static_cast<double>(l));
      case TKind::Text: return b.Get() ? Narrow(b.Get()) : "<null>";
    }
    return "";
  }
};

TEST_F(SentenceMembersTest, EachAtItsDispidWithItsUnit) {
  TComPtr<ITypeInfo> info;
  ASSERT_HR(S_OK, second_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Receive()));
  for (const TMember& m : kMembers) {
    // GetIDsOfNames takes an array of non-const names, hence the cast; the names are input only.
    LPOLESTR one[] = {const_cast<LPOLESTR>(m.Name)};
    DISPID id = 0;
    EXPECT_HR(S_OK, second_->GetIDsOfNames(IID_NULL, one, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(id, m.Id) << Narrow(m.Name);
    TBstr help;
    // Asks by the DISPID from the table, not the one just looked up, so a wrong name lookup does
    // not disturb the help check.
    EXPECT_HR(S_OK, info->GetDocumentation(m.Id, nullptr, help.Receive(), nullptr, nullptr));
    // A missing help string becomes "", in which the unit is not found, so the row fails without a
    // null being read.
    const std::string text = help.Get() ? Narrow(help.Get()) : "";
    EXPECT_NE(text.find(m.Unit), std::string::npos) << Narrow(m.Name) << ": " << text;
    EXPECT_EQ(text.find('\n'), std::string::npos) << "one line";
  }
}

TEST_F(SentenceMembersTest, FreshControlAnswersNotReceivedBothWays) {
  for (const TMember& m : kMembers) {
    TVariant late;
    ASSERT_HR(S_OK, Call(m.Id, late.Get())) << Narrow(m.Name);
    const VARIANT& v = *late.Get();
    switch (m.Kind) {
      case TKind::Double:
        // Fatal, because V_R8 reads a union: with another type in the VARIANT the number would
        // mean nothing.
        ASSERT_EQ(V_VT(&v), VT_R8) << Narrow(m.Name);
        EXPECT_EQ(V_R8(&v), m.Fresh) << Narrow(m.Name);
        EXPECT_EQ(ThroughVtable(m), std::to_string(m.Fresh)) << Narrow(m.Name);
        break;
      case TKind::Long:
        ASSERT_EQ(V_VT(&v), VT_I4) << Narrow(m.Name);
        EXPECT_EQ(V_I4(&v), static_cast<LONG>(m.Fresh)) << Narrow(m.Name);
        EXPECT_EQ(ThroughVtable(m), std::to_string(m.Fresh)) << Narrow(m.Name);
        break;
      case TKind::Text:
        ASSERT_EQ(V_VT(&v), VT_BSTR) << Narrow(m.Name);
        // SysStringLen gives 0 for a null BSTR as well as an empty one, so this accepts either;
        // the vtable check that follows insists on null.
        EXPECT_EQ(SysStringLen(V_BSTR(&v)), 0u) << Narrow(m.Name);
        EXPECT_EQ(ThroughVtable(m), "<null>") << Narrow(m.Name) << ": no text yet";
        break;
    }
  }
  // One member of each kind, Double, Text and Long, called without a result location: the answer
  // is E_UNEXPECTED, not E_POINTER.
  EXPECT_HR(E_UNEXPECTED, second_->GetPseudorangeRms(nullptr));
  EXPECT_HR(E_UNEXPECTED, second_->GetPositionModes(nullptr));
  EXPECT_HR(E_UNEXPECTED, second_->GetReceiverTextCount(nullptr));
}

}  // namespace
