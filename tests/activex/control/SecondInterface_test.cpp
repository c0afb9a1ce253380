// The second interface beside the first: one object answers both, a client of the first finds
// every entry where it was (early and late bound), and the members of the second that need no
// receiver: the talker list, the errors of WaitForData, the collection of a fresh control, and
// the settings and counters of delivery and of the sentence log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/com/Variant.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/ControlTest.h"
#include "activex/support/HResultAssertions.h"

namespace {

// Checks a control through three routes: vtable calls on first_, vtable calls on second_, and
// IDispatch calls by DISPID through the fixture's Invoke helper. The early tests establish that
// both pointers reach one object with one identity, and the later ones rely on that by setting a
// value along one route and reading it along another. Failures are checked twice over where both
// routes are used: as the thread's error object after a vtable call, and as EXCEPINFO after a late
// bound one. The last test drops the control itself and follows the module's count of live objects
// down to zero.
const wchar_t* const kProgId = L"TavGPSReceiverAXControl.TavGPSReceiverAX";

// Adds to the base fixture what the tests share: a check of the error object, a late bound call,
// and builders for VARIANT arguments.
class SecondInterfaceTest : public TControlTest {
 protected:
  // Call it directly after the failing call, because a thread has one current error object and a
  // later call may replace it. The ASSERT leaves only this helper, so the test goes on after a
  // missing error object.
  void ExpectErrorInfo(const std::wstring& description) {
    const TErrorInfoSeen e = TakeErrorInfo();
    ASSERT_TRUE(e.Present);
    EXPECT_EQ(e.Source, kProgId);
    EXPECT_EQ(e.Description, description);
  }
  // Takes the arguments in the order a caller would write them and returns the dispatcher's
  // HRESULT, not the member's own. The VARIANTs are copied bit by bit into the vectors, so a BSTR
  // inside still belongs to the caller, who clears it after the call.
  HRESULT Invoke(DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result,
                 EXCEPINFO* exception = nullptr) {
    // DISPPARAMS holds arguments last to first: {a, b} is passed as rgvarg[0] = b, rgvarg[1] = a.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    // A property put must name its new value DISPID_PROPERTYPUT, or IDispatch rejects the call.
    // Named arguments come first in rgvarg, and after the reversal the caller's last argument, the
    // value, stands there.
    DISPID put = DISPID_PROPERTYPUT;
    const bool isPut = (flags & DISPATCH_PROPERTYPUT) != 0;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), isPut ? &put : nullptr,
                      static_cast<UINT>(reversed.size()), isPut ? 1u : 0u};
    UINT argError = 0;
    return second_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, exception,
                           &argError);
  }
  // The VARIANT returned holds a newly allocated BSTR; release it with VariantClear once the call
  // is done.
  static VARIANT Text(const wchar_t* text) { return BstrVariant(SysAllocString(text)); }
  static VARIANT I4(LONG value) { return I4Variant(value); }
};

TEST_F(SecondInterfaceTest, OneObjectAnswersBothInterfaces) {
  // A client of the first interface holds the very pointer a client of the second gets: the
  // second starts with the first's entries.
  EXPECT_EQ(static_cast<void*>(first_.Get()), static_cast<void*>(second_.Get()));
  // COM identity: asking any interface of an object for IUnknown must give the same pointer, and
  // clients compare these pointers to tell whether two references mean one object.
  TComPtr<IUnknown> a, b;
  ASSERT_HR(S_OK, first_->QueryInterface(IID_IUnknown, a.ReceiveVoid()));
  ASSERT_HR(S_OK, second_->QueryInterface(IID_IUnknown, b.ReceiveVoid()));
  EXPECT_EQ(a.Get(), b.Get());
  TComPtr<ITavGPSReceiverAX> back;
  ASSERT_HR(S_OK, second_->QueryInterface(IID_ITavGPSReceiverAX, back.ReceiveVoid()));
  EXPECT_EQ(back.Get(), first_.Get());
  TComPtr<IDispatch> dispatch;
  ASSERT_HR(S_OK, first_->QueryInterface(IID_IDispatch, dispatch.ReceiveVoid()));
  EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(second_.Get()));

  // Automation clients ask this before they read the error object, so an interface that did not
  // answer S_OK would lose its error descriptions.
  TComPtr<ISupportErrorInfo> support;
  ASSERT_HR(S_OK, first_->QueryInterface(IID_ISupportErrorInfo, support.ReceiveVoid()));
  EXPECT_HR(S_OK, support->InterfaceSupportsErrorInfo(IID_ITavGPSReceiverAX));
  EXPECT_HR(S_OK, support->InterfaceSupportsErrorInfo(IID_ITavGPSReceiverAX2));

  // The class says the second is its default interface.
  TComPtr<IProvideClassInfo> classInfo;
  ASSERT_HR(S_OK, first_->QueryInterface(IID_IProvideClassInfo, classInfo.ReceiveVoid()));
  TComPtr<ITypeInfo> coclass;
  ASSERT_HR(S_OK, classInfo->GetClassInfo(coclass.Receive()));
  INT flags = 0;
  HREFTYPE ref = 0;
  TComPtr<ITypeInfo> defaultInterface;
  // Index 0 is the first interface listed in the coclass. The comparison is for equality, so an
  // additional flag such as restricted or source would fail it as well.
  ASSERT_HR(S_OK, coclass->GetImplTypeFlags(0, &flags));
  EXPECT_EQ(flags, IMPLTYPEFLAG_FDEFAULT);
  ASSERT_HR(S_OK, coclass->GetRefTypeOfImplType(0, &ref));
  ASSERT_HR(S_OK, coclass->GetRefTypeInfo(ref, defaultInterface.Receive()));
  TBstr name;
  defaultInterface->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr);
  EXPECT_STREQ(name.Get(), L"ITavGPSReceiverAX2");
}

// Late bound, the object's IDispatch is the second interface's, and it resolves the first's
// names to their DISPIDs as before.
TEST_F(SecondInterfaceTest, DispatchServesTheSecondInterfaceAndEveryOldName) {
  // Asked through first_ on purpose: a client holding the old pointer also gets the description of
  // the second interface.
  TComPtr<ITypeInfo> info;
  ASSERT_HR(S_OK, first_->GetTypeInfo(0, LOCALE_USER_DEFAULT, info.Receive()));
  TBstr name;
  info->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr);
  EXPECT_STREQ(name.Get(), L"ITavGPSReceiverAX2");
  // The spelling "satellites" is in lower case although the property is Satellites, so the lookup
  // has to ignore case. The negative numbers are the standard DISPIDs for AboutBox and Enabled,
  // which containers know without asking for the name.
  const std::pair<const wchar_t*, DISPID> names[] = {
      {L"Version", 201},       {L"getspeed_kmh", 220},  {L"AboutBox", -552},
      {L"Enabled", -514},      {L"Talkers", 301},       {L"satellites", 302},
      {L"WaitForData", 304},   {L"LastErrorText", 305}, {L"GetBeaconBitRate", 317},
      {L"PromptDelivery", 318}, {L"DroppedBytes", 319}, {L"LogState", 320},
      {L"LogLastError", 321},  {L"ReceiveBufferBytes", 322}, {L"LenientFraming", 323}};
  for (const auto& [n, want] : names) {
    // GetIDsOfNames takes non-const strings though it only reads them, hence the cast.
    LPOLESTR one[] = {const_cast<LPOLESTR>(n)};
    DISPID id = 0;
    EXPECT_HR(S_OK, first_->GetIDsOfNames(IID_NULL, one, 1, LOCALE_USER_DEFAULT, &id));
    EXPECT_EQ(id, want) << std::string(n, n + wcslen(n));
  }
}

// Every entry of the first interface that only returns a value, called through its vtable slot
// of the first interface (as a client compiled against it calls it) and late bound by its
// DISPID through the object's IDispatch: the same answer, on a control whose settings all differ
// from each other.
TEST_F(SecondInterfaceTest, FirstInterfaceSlotsAndDispidsAgree) {
  ASSERT_HR(S_OK, first_->put_Port(static_cast<TxCommPort>(17)));
  ASSERT_HR(S_OK, first_->put_BaudRate(br019200));
  ASSERT_HR(S_OK, first_->put_DataWidth(dw7Bits));
  ASSERT_HR(S_OK, first_->put_Parity(pbEven));
  ASSERT_HR(S_OK, first_->put_Delay(4321));
  ASSERT_HR(S_OK, first_->put_EnableDTROnOpen(VARIANT_FALSE));
  ASSERT_HR(S_OK, first_->put_NMEALog(VARIANT_TRUE));
  TComPtr<ITypeLib> library;
  // REGKIND_NONE reads the library out of the module without registering it, so the test leaves
  // the registry alone.
  ASSERT_HR(S_OK, LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library.Receive()));
  TComPtr<ITypeInfo> dispatchView, vtableView;
  ASSERT_HR(S_OK, library->GetTypeInfoOfGuid(IID_ITavGPSReceiverAX, dispatchView.Receive()));
  HREFTYPE ref = 0;
  // For a dual interface, index -1 leads from the dispatch view to its vtable partner. The partner
  // is needed because it lists the result as an explicit parameter marked retval, whereas the
  // dispatch view shows it as the return type.
  ASSERT_HR(S_OK, dispatchView->GetRefTypeOfImplType(static_cast<UINT>(-1), &ref));
  ASSERT_HR(S_OK, dispatchView->GetRefTypeInfo(ref, vtableView.Receive()));
  int compared = 0;
  // GetFuncDesc fails for an index past the end, so the loop also demands that the first interface
  // still has at least 100 entries of its own.
  for (UINT i = 0; i < 100; ++i) {
    FUNCDESC* f = nullptr;
    ASSERT_HR(S_OK, vtableView->GetFuncDesc(i, &f));
    // A put has one parameter too, and a getter with an index has more than one; both are left
    // out. The count is tested first, so element 0 is read only when it exists.
    const bool onlyResult = f->cParams == 1 && f->invkind != INVOKE_PROPERTYPUT &&
                            (f->lprgelemdescParam[0].paramdesc.wParamFlags & PARAMFLAG_FRETVAL);
    // The result parameter is a pointer, so the type of the value is one level down, in lptdesc.
    // An enumeration shows up here as a user-defined type and falls to the default case below.
    const VARTYPE type = onlyResult ? f->lprgelemdescParam[0].tdesc.lptdesc->vt : VT_EMPTY;
    // Everything needed later is copied now, because ReleaseFuncDesc frees the description.
    const DISPID id = f->memid;
    // This is an offset in bytes, not an index, which is just what DispCallFunc expects. With
    // 4-byte pointers the first entry after the seven of IDispatch lies at 28.
    const SHORT slot = f->oVft;
    const INVOKEKIND kind = f->invkind;
    vtableView->ReleaseFuncDesc(f);
    if (!onlyResult) continue;
    TBstr member;
    vtableView->GetDocumentation(id, member.Receive(), nullptr, nullptr, nullptr);
    const std::wstring what(member.Get() ? member.Get() : L"?");
    SCOPED_TRACE(std::string(what.begin(), what.end()));

    // The slot's result, read as the eight bytes it may fill (BSTRs compared by text).
    union {
      double Real;
      LONG Long;
      VARIANT_BOOL Flag;
      BSTR Text;
      unsigned char Bytes[8];
    } early = {};
    // DispCallFunc takes each argument from a VARIANT. Any by-reference type passes the bare
    // address, so one VT_UI1 pointer serves for results of every type.
    VARIANT pointer;
    VariantInit(&pointer);
    V_VT(&pointer) = VT_BYREF | VT_UI1;
    V_BYREF(&pointer) = &early;
    VARIANT* args[] = {&pointer};
    VARTYPE argTypes[] = {VT_BYREF | VT_UI1};
    TVariant status;
    // There are two outcomes to check: the HRESULT here says whether the call could be made, and
    // the member's own HRESULT comes back in status as a VT_ERROR.
    ASSERT_HR(S_OK, DispCallFunc(first_.Get(), slot, CC_STDCALL, VT_ERROR, 1, argTypes, args,
                                 status.Get()));
    EXPECT_HR(S_OK, V_ERROR(status.Get()));

    TVariant late;
    // A getter must be invoked as a property and the Get... methods as methods, so the flag
    // follows the kind recorded in the type library.
    const WORD flags = kind == INVOKE_PROPERTYGET ? DISPATCH_PROPERTYGET : DISPATCH_METHOD;
    ASSERT_HR(S_OK, Invoke(id, flags, {}, late.Get()));
    switch (type) {
      case VT_R8:
        EXPECT_EQ(early.Real, V_R8(late.Get()));
        break;
      case VT_BSTR:
        // A null BSTR and an empty one both mean the empty text, so null is mapped to L"" on
        // either side before comparing. The early string was handed to the caller, who has to free
        // it.
        EXPECT_EQ(std::wstring(early.Text ? early.Text : L""),
                  std::wstring(V_BSTR(late.Get()) ? V_BSTR(late.Get()) : L""));
        SysFreeString(early.Text);
        break;
      case VT_BOOL:
        EXPECT_EQ(early.Flag, V_BOOL(late.Get()));
        break;
      default:  // I4 and the enumerations
        EXPECT_EQ(early.Long, V_I4(late.Get()));
        break;
    }
    ++compared;
  }
  // Guards the filter: if onlyResult wrongly skipped entries, the loop would compare less and
  // still pass without this count.
  EXPECT_EQ(compared, 52) << "entries of the first interface that only return a value";
}

TEST_F(SecondInterfaceTest, TalkersKeepTheComponentsFormAndRefuseAnInvalidList) {
  TBstr talkers;
  ASSERT_HR(S_OK, second_->get_Talkers(talkers.Receive()));
  EXPECT_STREQ(talkers.Get(), L"GP") << "the default";
  struct TRow {
    const wchar_t* In;
    const wchar_t* Stored;
  };
  // The second row shows both changes made on storing: blanks around the commas go, and the
  // identifiers are sorted. The last row matters to the loop after it, which expects GN to be
  // still in force.
  const TRow rows[] = {{L"*", L"*"}, {L"GP, GN ,GL", L"GL,GN,GP"}, {L"GN", L"GN"}};
  for (const TRow& r : rows) {
    EXPECT_HR(S_OK, second_->put_Talkers(TBstr::FromWide(r.In).Get()));
    ASSERT_HR(S_OK, second_->get_Talkers(talkers.Receive()));
    EXPECT_STREQ(talkers.Get(), r.Stored);
  }
  // In turn: an empty list, lower case, the star mixed with an identifier, PG, a single letter,
  // and an empty entry between two commas.
  const wchar_t* const refused[] = {L"", L"gp", L"GP,*", L"PG", L"G", L"GP,,GN"};
  for (const wchar_t* r : refused) {
    const TBstr in = TBstr::FromWide(r);
    const HRESULT hr = second_->put_Talkers(in.Get());
    EXPECT_HR(E_UNEXPECTED, hr);
    // The message quotes the refused list unchanged. Copying wide characters one by one into a
    // narrow string works because these lists are plain ASCII.
    const std::string text = std::string("Invalid talker list \"") +
                             std::string(r, r + wcslen(r)) +
                             "\": give two-letter talker identifiers separated by commas, or *.";
    ExpectErrorInfo(AnsiToWide(text));
    ASSERT_HR(S_OK, second_->get_Talkers(talkers.Receive()));
    EXPECT_STREQ(talkers.Get(), L"GN") << "a refused list leaves the setting as it was";
  }
  // Late bound: the put by name, and the refusal in EXCEPINFO.
  TVariant none;
  VARIANT good = Text(L"GA,GP");
  EXPECT_HR(S_OK, Invoke(301, DISPATCH_PROPERTYPUT, {good}, nullptr));
  VariantClear(&good);
  ASSERT_HR(S_OK, Invoke(301, DISPATCH_PROPERTYGET, {}, none.Get()));
  EXPECT_STREQ(V_BSTR(none.Get()), L"GA,GP");
  TExcepInfo e;
  VARIANT bad = Text(L"xx");
  // Late bound, the return value only says that an exception was raised; the member's own code
  // arrives in scode.
  EXPECT_HR(DISP_E_EXCEPTION, Invoke(301, DISPATCH_PROPERTYPUT, {bad}, nullptr, e.Get()));
  VariantClear(&bad);
  EXPECT_HR(E_UNEXPECTED, e.Get()->scode);
  EXPECT_STREQ(e.Get()->bstrDescription,
               L"Invalid talker list \"xx\": give two-letter talker identifiers separated by "
               L"commas, or *.");
}

TEST_F(SecondInterfaceTest, WaitForDataNeedsAnOpenPort) {
  // 7 is neither VARIANT_TRUE (-1) nor VARIANT_FALSE (0), so a write to the location would show.
  // Other tests prefill results with 7 for the same reason.
  VARIANT_BOOL got = 7;
  EXPECT_HR(E_UNEXPECTED, second_->WaitForData(10, &got));
  ExpectErrorInfo(L"WaitForData needs an open port.");
  EXPECT_EQ(got, 7) << "a failed entry leaves its result location alone";
  TExcepInfo e;
  TVariant result;
  EXPECT_HR(DISP_E_EXCEPTION, Invoke(304, DISPATCH_METHOD, {I4(10)}, result.Get(), e.Get()));
  EXPECT_HR(E_UNEXPECTED, e.Get()->scode);
  EXPECT_STREQ(e.Get()->bstrDescription, L"WaitForData needs an open port.");
  EXPECT_STREQ(e.Get()->bstrSource, kProgId);
}

// A port that does not exist: Open fails with the component's message, and LastErrorText says
// why in the system's words; a fresh control has nothing to say.
TEST_F(SecondInterfaceTest, LastErrorTextTellsWhyOpenFailed) {
  TBstr text;
  ASSERT_HR(S_OK, second_->get_LastErrorText(text.Receive()));
  EXPECT_EQ(text.Get(), nullptr) << "nothing failed yet: the empty text";
  ASSERT_HR(S_OK, second_->put_Port(static_cast<TxCommPort>(200)));
  EXPECT_HR(E_UNEXPECTED, second_->Open());
  ExpectErrorInfo(L"Cannot connect to COM200.");
  // Only the presence of a text is checked, since the system's wording depends on its language.
  ASSERT_HR(S_OK, second_->get_LastErrorText(text.Receive()));
  ASSERT_NE(text.Get(), nullptr);
  EXPECT_GT(SysStringLen(text.Get()), 0u);
}

TEST_F(SecondInterfaceTest, RecordsOfAFreshControl) {
  double range = 0, value = 7;
  LONG steer = 7, inView = 7;
  TBstr origin, destination;
  EXPECT_HR(S_OK, second_->GetDestinationRange(&range));
  // A distance cannot be negative, so -1 marks a missing range, while the frequency and the count
  // below report 0 when nothing has come in.
  EXPECT_EQ(range, -1.0) << "no range received yet";
  EXPECT_HR(S_OK, second_->GetSteerDirection(&steer));
  EXPECT_EQ(steer, 0);
  EXPECT_HR(S_OK, second_->GetOriginWaypoint(origin.Receive()));
  EXPECT_EQ(origin.Get(), nullptr);
  EXPECT_HR(S_OK, second_->GetDestinationWaypoint(destination.Receive()));
  EXPECT_EQ(destination.Get(), nullptr);
  EXPECT_HR(S_OK, second_->GetBeaconFrequency(&value));
  EXPECT_EQ(value, 0.0);
  EXPECT_HR(S_OK, second_->GetSatellitesInViewCount(&inView));
  EXPECT_EQ(inView, 0);
  // A null result pointer is refused with an error code rather than written through. The single
  // check of the error object afterwards speaks for the last refusal.
  EXPECT_HR(E_UNEXPECTED, second_->GetClosingVelocity(nullptr));
  EXPECT_HR(E_UNEXPECTED, second_->GetOriginWaypoint(nullptr));
  EXPECT_TRUE(TakeErrorInfo().Present);
}

TEST_F(SecondInterfaceTest, DeliveryAndLogMembersOfAFreshControl) {
  VARIANT_BOOL prompt = 7;
  double dropped = 7;
  LONG state = 7, buffer = 7;
  TBstr error = TBstr::FromWide(L"stale");
  EXPECT_HR(S_OK, second_->get_PromptDelivery(&prompt));
  EXPECT_EQ(prompt, VARIANT_FALSE);
  EXPECT_HR(S_OK, second_->get_DroppedBytes(&dropped));
  EXPECT_EQ(dropped, 0.0);
  EXPECT_HR(S_OK, second_->get_LogState(&state));
  EXPECT_EQ(state, 0) << "NMEALog is off by default";
  EXPECT_HR(S_OK, second_->get_LogLastError(error.Receive()));
  EXPECT_EQ(error.Get(), nullptr) << "nothing failed: the empty text";
  EXPECT_HR(S_OK, second_->get_ReceiveBufferBytes(&buffer));
  EXPECT_EQ(buffer, 0) << "sized automatically at Open";

  EXPECT_HR(E_UNEXPECTED, second_->get_PromptDelivery(nullptr));
  EXPECT_HR(E_UNEXPECTED, second_->get_DroppedBytes(nullptr));
  EXPECT_HR(E_UNEXPECTED, second_->get_LogState(nullptr));
  EXPECT_HR(E_UNEXPECTED, second_->get_LogLastError(nullptr));
  ExpectErrorInfo(L"The result location is missing.");

  // Late bound, the same answers by DISPID.
  TVariant v;
  ASSERT_HR(S_OK, Invoke(318, DISPATCH_PROPERTYGET, {}, v.Get()));
  EXPECT_EQ(V_VT(v.Get()), VT_BOOL);
  EXPECT_EQ(V_BOOL(v.Get()), VARIANT_FALSE);
  TVariant d;
  ASSERT_HR(S_OK, Invoke(319, DISPATCH_PROPERTYGET, {}, d.Get()));
  // A double holds whole byte counts exactly up to 2^53, far past the 2,147,483,647 a LONG can
  // reach.
  EXPECT_EQ(V_VT(d.Get()), VT_R8);
  EXPECT_EQ(V_R8(d.Get()), 0.0);
  TVariant l;
  ASSERT_HR(S_OK, Invoke(320, DISPATCH_PROPERTYGET, {}, l.Get()));
  EXPECT_EQ(V_VT(l.Get()), VT_I4);
  EXPECT_EQ(V_I4(l.Get()), 0);
}

TEST_F(SecondInterfaceTest, PromptDeliveryIsPutAndReadBack) {
  VARIANT_BOOL prompt = VARIANT_FALSE;
  EXPECT_HR(S_OK, second_->put_PromptDelivery(VARIANT_TRUE));
  ASSERT_HR(S_OK, second_->get_PromptDelivery(&prompt));
  EXPECT_EQ(prompt, VARIANT_TRUE);
  TVariant late;
  ASSERT_HR(S_OK, Invoke(318, DISPATCH_PROPERTYGET, {}, late.Get()));
  EXPECT_EQ(V_BOOL(late.Get()), VARIANT_TRUE);

  // Late bound put: a script's False (and any value coerced to VT_BOOL).
  VARIANT off;
  VariantInit(&off);
  V_VT(&off) = VT_BOOL;
  V_BOOL(&off) = VARIANT_FALSE;
  EXPECT_HR(S_OK, Invoke(318, DISPATCH_PROPERTYPUT, {off}, nullptr));
  ASSERT_HR(S_OK, second_->get_PromptDelivery(&prompt));
  EXPECT_EQ(prompt, VARIANT_FALSE);
  // An integer 1 is coerced to VT_BOOL, where true is -1, so the value read back must be
  // VARIANT_TRUE and not 1.
  EXPECT_HR(S_OK, Invoke(318, DISPATCH_PROPERTYPUT, {I4(1)}, nullptr));
  ASSERT_HR(S_OK, second_->get_PromptDelivery(&prompt));
  EXPECT_EQ(prompt, VARIANT_TRUE);
  EXPECT_HR(S_OK, second_->put_PromptDelivery(VARIANT_FALSE));
  ASSERT_HR(S_OK, second_->get_PromptDelivery(&prompt));
  EXPECT_EQ(prompt, VARIANT_FALSE);
}

// Switched on with no record tried yet, the log counts as writing, with no error; switched off
// it is off again.
TEST_F(SecondInterfaceTest, LogStateFollowsNMEALog) {
  LONG state = 7;
  TBstr error;
  ASSERT_HR(S_OK, second_->put_NMEALog(VARIANT_TRUE));
  EXPECT_HR(S_OK, second_->get_LogState(&state));
  EXPECT_EQ(state, 1);
  EXPECT_HR(S_OK, second_->get_LogLastError(error.Receive()));
  EXPECT_EQ(error.Get(), nullptr);
  TVariant late;
  ASSERT_HR(S_OK, Invoke(320, DISPATCH_PROPERTYGET, {}, late.Get()));
  EXPECT_EQ(V_I4(late.Get()), 1);
  TVariant text;
  ASSERT_HR(S_OK, Invoke(321, DISPATCH_PROPERTYGET, {}, text.Get()));
  EXPECT_EQ(V_VT(text.Get()), VT_BSTR);
  // SysStringLen gives 0 for a null BSTR as well as for "", so either form passes.
  EXPECT_EQ(SysStringLen(V_BSTR(text.Get())), 0u) << "late bound, the dispatcher may give \"\"";
  ASSERT_HR(S_OK, second_->put_NMEALog(VARIANT_FALSE));
  EXPECT_HR(S_OK, second_->get_LogState(&state));
  EXPECT_EQ(state, 0);
}

TEST_F(SecondInterfaceTest, ReceiveBufferBytesRefusesANegativeSize) {
  LONG buffer = 0;
  EXPECT_HR(S_OK, second_->put_ReceiveBufferBytes(4096));
  ASSERT_HR(S_OK, second_->get_ReceiveBufferBytes(&buffer));
  EXPECT_EQ(buffer, 4096);
  EXPECT_HR(E_UNEXPECTED, second_->put_ReceiveBufferBytes(-1));
  ExpectErrorInfo(L"ReceiveBufferBytes cannot be negative.");
  ASSERT_HR(S_OK, second_->get_ReceiveBufferBytes(&buffer));
  EXPECT_EQ(buffer, 4096) << "a refused size leaves the setting as it was";
  // Zero is accepted where -1 was refused, and it takes the setting back to the value of a fresh
  // control.
  EXPECT_HR(S_OK, Invoke(322, DISPATCH_PROPERTYPUT, {I4(0)}, nullptr));
  TVariant late;
  ASSERT_HR(S_OK, Invoke(322, DISPATCH_PROPERTYGET, {}, late.Get()));
  EXPECT_EQ(V_I4(late.Get()), 0);
}

// The empty collection: Count 0, no index is in range, and its enumerator ends at once. It and
// its enumerator count as live objects of the module, also after the control has gone.
TEST_F(SecondInterfaceTest, EmptyCollectionOutlivesItsControl) {
  TComPtr<ITavGPSSatellites> satellites;
  ASSERT_HR(S_OK, second_->get_Satellites(satellites.Receive()));
  ASSERT_TRUE(satellites);
  LONG count = 7;
  EXPECT_HR(S_OK, satellites->get_Count(&count));
  EXPECT_EQ(count, 0);
  // With nothing in the collection, neither a count from 0 nor one from 1 has a valid first index,
  // and a negative index must not wrap round to a large one.
  for (LONG index : {0L, 1L, -1L}) {
    TComPtr<ITavGPSSatellite> item;
    EXPECT_HR(DISP_E_BADINDEX, satellites->get_Item(index, item.Receive())) << index;
    EXPECT_FALSE(item);
  }
  EXPECT_TRUE(TakeErrorInfo().Present);
  TComPtr<IUnknown> unknown;
  ASSERT_HR(S_OK, satellites->get__NewEnum(unknown.Receive()));
  TComPtr<IEnumVARIANT> items;
  ASSERT_HR(S_OK, unknown->QueryInterface(IID_IEnumVARIANT, items.ReceiveVoid()));
  TVariant v;
  ULONG fetched = 9;
  // S_FALSE is the enumerator's way of saying that fewer items were delivered than asked for. The
  // count must still be written, which the starting value of 9 makes visible.
  EXPECT_HR(S_FALSE, items->Next(1, v.Get(), &fetched));
  EXPECT_EQ(fetched, 0u);

  second_.Reset();
  first_.Reset();
  // unknown and items are two references to one enumerator, so with the collection the count is 2.
  // A control kept alive by either of them would make it 3.
  EXPECT_EQ(module_.LiveObjects(), 2) << "the collection and its enumerator";
  EXPECT_HR(S_FALSE, module_.CanUnloadNow());
  // Both references to the enumerator have to go before it is destroyed; the module may be
  // unloaded only when the collection has been released too.
  unknown.Reset();
  items.Reset();
  satellites.Reset();
  EXPECT_EQ(module_.LiveObjects(), 0);
  EXPECT_HR(S_OK, module_.CanUnloadNow());
}

}  // namespace
