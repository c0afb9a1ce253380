// The module as an in-process server: its exports, the class factory, aggregation, the counts
// behind DllCanUnloadNow, the interfaces a host finds on a control, and the connection point's
// refusals. No reference may leak: every final Release returns 0.
#include <gtest/gtest.h>
#include <olectl.h>

#include <set>
#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/EventsRecorder.h"
#include "activex/support/HResultAssertions.h"

namespace {

// The apartment is declared before the module, so COM is initialized before the module is loaded
// and is left only after the module object is destroyed.
class ServerTest : public ::testing::Test {
 protected:
  TComApartment apartment_;
  TAxModule module_;
};

// An outer object for aggregation: counts its own references and answers only IUnknown itself.
class TOuter final : public IUnknown {
 public:
  // Starts at 1 for the test's own reference. Release does not delete, because the object lives on
  // the stack and the test reads the count afterwards.
  LONG References = 1;
  // The inner object's own IUnknown, which does not delegate to this object. It is empty until
  // CreateInstance fills it.
  TComPtr<IUnknown> Inner;
  // IUnknown must be answered here, because an aggregate has a single identity and that is the
  // outer's. Everything else goes to the inner object, whose interfaces then count their
  // references on this one.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown) {
      *ppv = this;
      AddRef();
      return S_OK;
    }
    return Inner ? Inner->QueryInterface(riid, ppv) : E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++References); }
  ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--References); }
};

TEST_F(ServerTest, ClassObjectOnlyForTheControl) {
  const GUID other = {0x12345678, 0x1234, 0x1234, {1, 2, 3, 4, 5, 6, 7, 8}};
  // The pointer starts as a non-null dummy, so finding null afterwards proves that the failing
  // call cleared it. The other refusal tests in this file do the same.
  void* p = reinterpret_cast<void*>(1);
  EXPECT_HR(CLASS_E_CLASSNOTAVAILABLE, module_.GetClassObject(other, IID_IClassFactory, &p));
  EXPECT_EQ(p, nullptr);
  p = reinterpret_cast<void*>(1);
  EXPECT_HR(E_NOINTERFACE, module_.GetClassObject(CLSID_TavGPSReceiverAX, IID_IDispatch, &p));
  EXPECT_EQ(p, nullptr);
  TComPtr<IUnknown> factory;
  EXPECT_HR(S_OK,
            module_.GetClassObject(CLSID_TavGPSReceiverAX, IID_IUnknown, factory.ReceiveVoid()));
  EXPECT_TRUE(factory);
}

// The names in a loaded module's export table, read from its image.
std::set<std::string> ExportedNames(HMODULE module) {
  std::set<std::string> names;
  const auto* base = reinterpret_cast<const BYTE*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& directory =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (directory.VirtualAddress == 0) return names;
  const auto* exports =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
  const auto* rvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    names.insert(reinterpret_cast<const char*>(base + rvas[i]));
  // An export without a name would not show in the name table, so the surplus becomes an extra
  // entry that makes the comparison fail. With 5 functions and 4 names the set gains "<1 exported
  // by ordinal only>".
  if (exports->NumberOfFunctions != exports->NumberOfNames)
    names.insert("<" + std::to_string(exports->NumberOfFunctions - exports->NumberOfNames) +
                 " exported by ordinal only>");
  return names;
}

TEST(ModuleExports, TheShippedModuleHasTheServerEntryPointsOnly) {
  const std::set<std::string> server = {"DllCanUnloadNow", "DllGetClassObject",
                                        "DllRegisterServer", "DllUnregisterServer"};
  // The module built for the tests also exports TavGPSLiveObjectCount. The sets are compared for
  // equality, so that name in the shipped module fails the test just as a missing entry point
  // does.
  const std::pair<std::wstring, std::set<std::string>> modules[] = {
      {ShippedModulePath(), server}, {ModulePath(), [&] {
         std::set<std::string> test = server;
         test.insert("TavGPSLiveObjectCount");
         return test;
       }()}};
  for (const auto& [path, want] : modules) {
    const std::string where(path.begin(), path.end());
    HMODULE module = LoadLibraryW(path.c_str());
    ASSERT_NE(module, nullptr) << where << ", error " << GetLastError();
    EXPECT_EQ(ExportedNames(module), want) << where;
    FreeLibrary(module);
  }
}

TEST_F(ServerTest, VersionBlockMarksASelfRegisteringModule) {
  const std::wstring path = ShippedModulePath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<BYTE> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, block.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // VerQueryValueW returns pointers into the block, so the vector must outlive fixed and the
  // strings read below.
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_DLL));
  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"FileVersion", L"1.0.0.0"}, {L"ProductVersion", L"1.0.0.0"}, {L"OleSelfRegister", L"1"}};
  for (const auto& [name, want] : strings) {
    wchar_t* text = nullptr;
    // The subkey joins the language 0409, US English, and the code page 04E4, which is 1252. A
    // resource with another pair would not be found here.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904E4\\") + name;
    ASSERT_TRUE(
        VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&text), &length))
        << std::string(name, name + wcslen(name));
    EXPECT_STREQ(text, want);
  }
}

// Three things keep the module loaded: a factory reference, a server lock and a living control.
// They are dropped one after the other, so each S_FALSE has a known cause, and S_OK may come only
// at the end.
TEST_F(ServerTest, CanUnloadOnlyWhenNothingIsAlive) {
  EXPECT_HR(S_OK, module_.CanUnloadNow());
  TComPtr<IClassFactory> factory;
  ASSERT_HR(S_OK, module_.GetClassObject(CLSID_TavGPSReceiverAX, IID_IClassFactory,
                                         factory.ReceiveVoid()));
  EXPECT_HR(S_FALSE, module_.CanUnloadNow()) << "a factory reference is held";
  EXPECT_HR(S_OK, factory->LockServer(TRUE));
  ITavGPSReceiverAX* control = nullptr;
  ASSERT_HR(S_OK, factory->CreateInstance(nullptr, IID_ITavGPSReceiverAX,
                                          reinterpret_cast<void**>(&control)));
  factory.Reset();
  EXPECT_HR(S_FALSE, module_.CanUnloadNow()) << "locked";
  // The factory has been released, so the one live object is the control. The lock keeps the
  // module loaded without counting as an object.
  EXPECT_EQ(module_.LiveObjects(), 1);
  // Unlock through a fresh factory reference, then drop it.
  ASSERT_HR(S_OK, module_.GetClassObject(CLSID_TavGPSReceiverAX, IID_IClassFactory,
                                         factory.ReceiveVoid()));
  // The lock belongs to the module and not to the factory that set it, so a different factory
  // reference can undo it.
  EXPECT_HR(S_OK, factory->LockServer(FALSE));
  factory.Reset();
  EXPECT_HR(S_FALSE, module_.CanUnloadNow()) << "a control lives";
  // The control is held in a raw pointer so that the test sees what the final Release returns.
  EXPECT_EQ(control->Release(), 0u);
  EXPECT_EQ(module_.LiveObjects(), 0);
  EXPECT_HR(S_OK, module_.CanUnloadNow());
}

// COM lets an aggregating caller ask for IUnknown only, since the outer needs the inner's
// non-delegating one to control its lifetime. Any other interface must be refused, and the refused
// call must leave no object behind.
TEST_F(ServerTest, AggregationOnlyForIUnknown) {
  TComPtr<IClassFactory> factory;
  ASSERT_HR(S_OK, module_.GetClassObject(CLSID_TavGPSReceiverAX, IID_IClassFactory,
                                         factory.ReceiveVoid()));
  TOuter outer;
  void* p = reinterpret_cast<void*>(1);
  EXPECT_HR(CLASS_E_NOAGGREGATION, factory->CreateInstance(&outer, IID_ITavGPSReceiverAX, &p));
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(module_.LiveObjects(), 0);

  ASSERT_HR(S_OK, factory->CreateInstance(&outer, IID_IUnknown, outer.Inner.ReceiveVoid()));
  EXPECT_EQ(outer.References, 1) << "the inner unknown does not count on the outer";
  ITavGPSReceiverAX* control = nullptr;
  ASSERT_HR(S_OK, outer.QueryInterface(IID_ITavGPSReceiverAX, reinterpret_cast<void**>(&control)));
  EXPECT_EQ(outer.References, 2) << "interfaces of the inner count on the outer";
  IUnknown* identity = nullptr;
  ASSERT_HR(S_OK, control->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)));
  // Asked through an interface of the inner object, IUnknown still leads to the outer. A client
  // could otherwise tell the two objects apart.
  EXPECT_EQ(identity, static_cast<IUnknown*>(&outer));
  identity->Release();
  double version = 0;
  EXPECT_HR(S_OK, control->get_Version(&version));
  EXPECT_EQ(version, 3.12);
  control->Release();
  EXPECT_EQ(outer.References, 1);
  // Detach hands over the pointer without releasing it, so the count returned by the last Release
  // can be checked. Zero means that the inner object is gone.
  EXPECT_EQ(outer.Inner.Detach()->Release(), 0u);
  EXPECT_EQ(module_.LiveObjects(), 0);
}

TEST_F(ServerTest, InterfacesOfAControl) {
  TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
  ASSERT_TRUE(control);
  TComPtr<IUnknown> identity;
  ASSERT_HR(S_OK, control->QueryInterface(IID_IUnknown, identity.ReceiveVoid()));
  const std::pair<const char*, IID> present[] = {
      {"IDispatch", IID_IDispatch},
      {"ITavGPSReceiverAX", IID_ITavGPSReceiverAX},
      {"ISupportErrorInfo", IID_ISupportErrorInfo},
      {"IConnectionPointContainer", IID_IConnectionPointContainer},
      {"IProvideClassInfo", IID_IProvideClassInfo},
      {"IProvideClassInfo2", IID_IProvideClassInfo2}};
  for (const auto& [name, iid] : present) {
    // Each interface is queried back to IUnknown, and the pointers must match: COM compares
    // objects by that pointer, so a separate helper object would break identity.
    TComPtr<IUnknown> p, back;
    EXPECT_HR(S_OK, control->QueryInterface(iid, p.ReceiveVoid())) << name;
    if (!p) continue;
    EXPECT_HR(S_OK, p->QueryInterface(IID_IUnknown, back.ReceiveVoid())) << name;
    EXPECT_EQ(back.Get(), identity.Get()) << name << " leads back to the same object";
  }
  // VBScript asks for these; answering them would change how it calls.
  const IID dispatchEx = {
      0xA6EF9860, 0xC720, 0x11D0, {0x93, 0x37, 0x00, 0xA0, 0xC9, 0x0D, 0xCA, 0xA9}};
  const std::pair<const char*, IID> absent[] = {{"IObjectWithSite", IID_IObjectWithSite},
                                                {"IDispatchEx", dispatchEx},
                                                {"IPersistFile", IID_IPersistFile}};
  for (const auto& [name, iid] : absent) {
    void* p = reinterpret_cast<void*>(1);
    EXPECT_HR(E_NOINTERFACE, control->QueryInterface(iid, &p)) << name;
    EXPECT_EQ(p, nullptr) << name;
  }

  TComPtr<IProvideClassInfo2> classInfo;
  ASSERT_HR(S_OK, control->QueryInterface(IID_IProvideClassInfo2, classInfo.ReceiveVoid()));
  GUID source{};
  EXPECT_HR(S_OK, classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source));
  EXPECT_TRUE(IsEqualGUID(source, DIID_ITavGPSReceiverAXEvents));
  // The kind asked for above, GUIDKIND_DEFAULT_SOURCE_DISP_IID, has the value 1. The value 2
  // stands for an unknown kind and must be refused.
  EXPECT_HR(E_INVALIDARG, classInfo->GetGUID(2, &source));
  TComPtr<ITypeInfo> coclass;
  ASSERT_HR(S_OK, classInfo->GetClassInfo(coclass.Receive()));
  TBstr name;
  coclass->GetDocumentation(MEMBERID_NIL, name.Receive(), nullptr, nullptr, nullptr);
  EXPECT_STREQ(name.Get(), L"TavGPSReceiverAX");
  // These references must go before the control's, or the last Release could not return 0.
  coclass.Reset();
  classInfo.Reset();
  identity.Reset();
  EXPECT_EQ(control.Detach()->Release(), 0u);
  EXPECT_EQ(module_.LiveObjects(), 0);
}

TEST_F(ServerTest, ConnectionPointRefusals) {
  TComPtr<ITavGPSReceiverAX> control = module_.CreateControl();
  ASSERT_TRUE(control);
  TComPtr<IConnectionPointContainer> container;
  ASSERT_HR(S_OK, control->QueryInterface(IID_IConnectionPointContainer, container.ReceiveVoid()));
  TComPtr<IConnectionPoint> point;
  EXPECT_HR(CONNECT_E_NOCONNECTION,
            container->FindConnectionPoint(IID_IPropertyNotifySink, point.Receive()));
  ASSERT_HR(S_OK, container->FindConnectionPoint(DIID_ITavGPSReceiverAXEvents, point.Receive()));
  IID iid{};
  EXPECT_HR(S_OK, point->GetConnectionInterface(&iid));
  EXPECT_TRUE(IsEqualGUID(iid, DIID_ITavGPSReceiverAXEvents));
  TComPtr<IConnectionPointContainer> back;
  EXPECT_HR(S_OK, point->GetConnectionPointContainer(back.Receive()));
  EXPECT_EQ(back.Get(), container.Get());
  back.Reset();

  TComPtr<IEnumConnectionPoints> points;
  ASSERT_HR(S_OK, container->EnumConnectionPoints(points.Receive()));
  IConnectionPoint* listed[2] = {};
  ULONG fetched = 0;
  // Two are asked for and one exists, so the enumerator returns S_FALSE with a count of 1. The
  // pointer it hands out carries a reference, which is released below.
  EXPECT_HR(S_FALSE, points->Next(2, listed, &fetched));
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(listed[0], point.Get());
  listed[0]->Release();
  points.Reset();

  // A sink that offers plain IDispatch only is refused with the status of the query.
  TEventsRecorder plain;
  plain.QueryStatus = E_NOINTERFACE;
  // The cookie starts at a value other than 0, so that the 0 after the refusal shows that Advise
  // cleared it.
  DWORD cookie = 77;
  EXPECT_HR(E_NOINTERFACE, point->Advise(&plain, &cookie));
  EXPECT_EQ(cookie, 0u);
  TEventsRecorder odd;
  odd.QueryStatus = E_ACCESSDENIED;
  EXPECT_HR(E_ACCESSDENIED, point->Advise(&odd, &cookie));
  // A refused sink must not stay referenced, whichever status its query returned.
  EXPECT_EQ(plain.References + odd.References, 0);

  TEventsRecorder first, second;
  EXPECT_HR(S_OK, point->Advise(&first, &cookie));
  EXPECT_EQ(cookie, 1u);
  DWORD secondCookie = 77;
  // The connection point takes one sink at a time. The second is refused without keeping a
  // reference, and it gets in further down once the first has left.
  EXPECT_HR(CONNECT_E_ADVISELIMIT, point->Advise(&second, &secondCookie));
  EXPECT_EQ(second.References, 0);

  TComPtr<IEnumConnections> connections;
  ASSERT_HR(S_OK, point->EnumConnections(connections.Receive()));
  CONNECTDATA data[2] = {};
  fetched = 0;
  EXPECT_HR(S_FALSE, connections->Next(2, data, &fetched));
  ASSERT_EQ(fetched, 1u);
  EXPECT_EQ(data[0].dwCookie, 1u);
  EXPECT_EQ(data[0].pUnk, static_cast<IUnknown*>(&first));
  data[0].pUnk->Release();
  connections.Reset();

  // Neither 2 nor 0 is a cookie that was handed out, and 1 is valid until its own Unadvise. The
  // repeated call with 1 must fail as well.
  EXPECT_HR(CONNECT_E_NOCONNECTION, point->Unadvise(2));
  EXPECT_HR(CONNECT_E_NOCONNECTION, point->Unadvise(0));
  EXPECT_HR(S_OK, point->Unadvise(1));
  EXPECT_EQ(first.References, 0) << "the control holds nothing of a disconnected sink";
  EXPECT_HR(CONNECT_E_NOCONNECTION, point->Unadvise(1));
  EXPECT_HR(S_OK, point->Advise(&second, &secondCookie));
  // The cookie is 1 again after a reconnect, so it identifies the single place and does not count
  // connections.
  EXPECT_EQ(secondCookie, 1u);

  // Releasing a control with a sink connected frees the control and lets the sink go.
  point.Reset();
  container.Reset();
  EXPECT_EQ(control.Detach()->Release(), 0u);
  EXPECT_EQ(second.References, 0);
  EXPECT_EQ(module_.LiveObjects(), 0);
  EXPECT_HR(S_OK, module_.CanUnloadNow());
}

}  // namespace
