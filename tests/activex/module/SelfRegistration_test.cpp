// DllRegisterServer and DllUnregisterServer of the shipped module, in process, against what is in
// the registry afterwards: unregistration removes every key of ours whatever is already gone,
// and reports a key it cannot remove only after removing all the others.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"

namespace {

// StringFromGUID2 writes 38 characters and a terminator, so 40 is enough. The braces and capital
// hex digits it produces are the form in which the registry names such keys.
std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

const std::wstring kClsidKey = L"CLSID\\" + GuidText(CLSID_TavGPSReceiverAX);
const std::wstring kTypeLibKey = L"TypeLib\\" + GuidText(LIBID_TavGPSReceiverAXControl);
const std::wstring kProgIdKey = L"TavGPSReceiverAXControl.TavGPSReceiverAX";
const wchar_t* const kSafeForScripting = L"{7DD95801-9882-11CF-9FA9-00AA006C42C4}";

// Walks the tree depth first. A path that cannot be opened adds nothing, so callers may pass keys
// that are already gone.
void AddTree(const std::wstring& path, std::set<std::wstring>& keys) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  keys.insert(path);
  std::vector<std::wstring> children;
  wchar_t name[256];
  for (DWORD i = 0;; ++i) {
    // In: the buffer's capacity with the terminator; out: the length of the name. It has to be set
    // again on each pass, or a short name would shrink the buffer for the next one. Key names have
    // at most 255 characters.
    DWORD size = 256;
    if (RegEnumKeyExW(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    children.push_back(name);
  }
  // The names were copied out first, so the recursion below holds no handle open at this level.
  RegCloseKey(key);
  for (const std::wstring& child : children) AddTree(path + L"\\" + child, keys);
}

// Reads the unnamed value of a key. The size is in bytes, not characters. A missing key and an
// empty value both come back as an empty string.
std::wstring DefaultValue(const std::wstring& path) {
  wchar_t text[256] = {};
  LONG size = sizeof text;
  if (RegQueryValueW(HKEY_CLASSES_ROOT, path.c_str(), text, &size) != ERROR_SUCCESS) return L"";
  return text;
}

// Every key of ours in the registry: the class's, the ProgID's, the type library's, and each
// interface key that names our type library or one of our interface identifiers.
std::set<std::wstring> OurKeys() {
  std::set<std::wstring> keys;
  for (const std::wstring& root : {kClsidKey, kProgIdKey, kTypeLibKey}) AddTree(root, keys);
  const std::set<std::wstring> ourInterfaces = {GuidText(IID_ITavGPSReceiverAX),
                                                GuidText(DIID_ITavGPSReceiverAXEvents)};
  HKEY interfaces = nullptr;
  if (RegOpenKeyExW(HKEY_CLASSES_ROOT, L"Interface", 0, KEY_READ, &interfaces) == ERROR_SUCCESS) {
    std::vector<std::wstring> ids;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
      DWORD size = 256;
      if (RegEnumKeyExW(interfaces, i, name, &size, nullptr, nullptr, nullptr, nullptr) !=
          ERROR_SUCCESS)
        break;
      ids.push_back(name);
    }
    RegCloseKey(interfaces);
    const std::wstring libid = GuidText(LIBID_TavGPSReceiverAXControl);
    for (const std::wstring& id : ids) {
      const std::wstring path = L"Interface\\" + id;
      // Two ways to be ours: the identifier itself, which still matches when the TypeLib subkey
      // was deleted by hand, and the TypeLib value, which finds interfaces that are not in the
      // set, such as ITavGPSReceiverAX2.
      if (ourInterfaces.count(id) || _wcsicmp(DefaultValue(path + L"\\TypeLib").c_str(),
                                              libid.c_str()) == 0)
        AddTree(path, keys);
    }
  }
  return keys;
}

// One path per line in the set's sorted order, and nothing for an empty set. Comparing this text
// instead of a count makes a failure print the very keys that are left over.
std::string Listed(const std::set<std::wstring>& keys) {
  std::string text;
  for (const std::wstring& k : keys) text += "\n  " + std::string(k.begin(), k.end());
  return text;
}

// Each test gets the module loaded afresh and a registry without our keys. GoogleTest skips the
// test body after a fatal failure in SetUp but still runs TearDown, so TearDown has to cope with a
// null module and null entry points.
class SelfRegistrationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(module_, nullptr) << "error " << GetLastError();
    register_ = Export("DllRegisterServer");
    unregister_ = Export("DllUnregisterServer");
    ASSERT_TRUE(register_ && unregister_);
    ASSERT_TRUE(OurKeys().empty()) << "registered before the test:" << Listed(OurKeys());
  }
  void TearDown() override {
    if (unregister_) unregister_();
    // The sweep covers what unregistration left behind, as in the test where a foreign category
    // blocks the class key. The module is freed last because unregister_ points into it.
    for (const std::wstring& k : {kClsidKey, kProgIdKey, kTypeLibKey})
      RegDeleteTreeW(HKEY_CLASSES_ROOT, k.c_str());
    if (module_) FreeLibrary(module_);
  }
  using TEntry = HRESULT(STDAPICALLTYPE*)();
  TEntry Export(const char* name) const {
    return reinterpret_cast<TEntry>(reinterpret_cast<void*>(GetProcAddress(module_, name)));
  }

  // Members are initialised in the order of declaration, so the apartment is entered before the
  // module is loaded.
  TComApartment apartment_;
  HMODULE module_ = LoadLibraryW(ShippedModulePath().c_str());
  TEntry register_ = nullptr;
  TEntry unregister_ = nullptr;
};

TEST_F(SelfRegistrationTest, UnregisteringRemovesEveryKeyOfOursWhateverIsGoneAlready) {
  struct TRow {
    const char* What;
    std::vector<std::wstring> DeletedByHand;
  };
  // The registry writes the library's version in hexadecimal, so 3.12 is the key 3.c; below it
  // come the locale (409, or 0 for neutral) and the platform.
  const TRow rows[] = {
      {"nothing deleted", {}},
      {"the type library's key", {kTypeLibKey}},
      {"the type library's entry for this platform",
       {kTypeLibKey + (sizeof(void*) == 8 ? L"\\3.c\\409\\win64" : L"\\3.c\\409\\win32")}},
      {"the language-neutral entry", {kTypeLibKey + L"\\3.c\\0"}},
      {"the Control category", {kClsidKey + L"\\Implemented Categories"}},
      {"a few class keys",
       {kClsidKey + L"\\Verb", kProgIdKey + L"\\Clsid", kClsidKey + L"\\Version"}},
      {"the type library and class keys",
       {kTypeLibKey, kClsidKey + L"\\MiscStatus", kClsidKey + L"\\InprocServer32",
        L"Interface\\" + GuidText(IID_ITavGPSReceiverAX) + L"\\TypeLib"}},
  };
  for (const TRow& row : rows) {
    ASSERT_HR(S_OK, register_()) << row.What;
    const std::set<std::wstring> registered = OurKeys();
    // Guards the comparisons with an empty list below: if OurKeys found nothing after
    // registration, they would pass without proving anything.
    EXPECT_GE(registered.size(), 21u) << row.What << Listed(registered);
    for (const std::wstring& k : row.DeletedByHand)
      EXPECT_EQ(RegDeleteTreeW(HKEY_CLASSES_ROOT, k.c_str()), ERROR_SUCCESS)
          << row.What << ": " << std::string(k.begin(), k.end());
    EXPECT_HR(S_OK, unregister_()) << row.What;
    EXPECT_EQ(Listed(OurKeys()), "") << row.What;
    // With nothing left to remove the call still has to succeed: an absent key is not an error.
    EXPECT_HR(S_OK, unregister_()) << row.What << ", a second time";
    EXPECT_EQ(Listed(OurKeys()), "") << row.What << ", a second time";
  }
}

// A key that cannot go (here: it holds a key of someone else, a category that an administrator's
// tool added) fails the call, but every other key of ours is removed first.
TEST_F(SelfRegistrationTest, AKeyThatCannotBeRemovedFailsAfterTheRestIsRemoved) {
  ASSERT_HR(S_OK, register_());
  const std::wstring categories = kClsidKey + L"\\Implemented Categories";
  const std::wstring foreign = categories + L"\\" + kSafeForScripting;
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CLASSES_ROOT, foreign.c_str(), &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_HR(E_FAIL, unregister_());
  // What may stay is the foreign key and the two keys above it that hold it. AddTree lists the
  // foreign one as well, since it takes whatever lies below the class key.
  EXPECT_EQ(Listed(OurKeys()), Listed({kClsidKey, categories, foreign}));
}

// All descendants relative to path, each followed by a semicolon: "win64;" for a key whose one
// subkey is win64. The path itself is erased first, because substr would throw on it.
std::wstring Subkeys(const std::wstring& path) {
  std::set<std::wstring> keys;
  AddTree(path, keys);
  keys.erase(path);
  std::wstring text;
  for (const std::wstring& k : keys) text += k.substr(path.size() + 1) + L";";
  return text;
}

// What a host, an object browser and the type-library marshaller read: the ProgID without a
// version is also the version-independent one; the Control category and no other (the class is
// not safe for scripting or initialisation); the library found under every locale, its own 409
// kept in its attributes; all of it gone after unregistration.
TEST_F(SelfRegistrationTest, KeysReadBackAndTheLibraryIsFoundUnderEveryLocale) {
  ASSERT_HR(S_OK, register_());
  EXPECT_EQ(DefaultValue(kClsidKey + L"\\VersionIndependentProgID"), kProgIdKey);
  EXPECT_EQ(DefaultValue(kClsidKey + L"\\ProgID"), kProgIdKey);
  EXPECT_EQ(DefaultValue(kProgIdKey + L"\\Clsid"), GuidText(CLSID_TavGPSReceiverAX));
  EXPECT_EQ(Subkeys(kClsidKey + L"\\Implemented Categories"),
            std::wstring(L"{40FC6ED4-2438-11CF-A3DB-080036F12502};"));
  const std::wstring platform = sizeof(void*) == 8 ? L"win64" : L"win32";
  const std::wstring path = DefaultValue(kTypeLibKey + L"\\3.c\\409\\" + platform);
  EXPECT_FALSE(path.empty());
  EXPECT_EQ(DefaultValue(kTypeLibKey + L"\\3.c\\0\\" + platform), path);
  EXPECT_EQ(Subkeys(kTypeLibKey + L"\\3.c\\0"), platform + L";");

  // Neutral, US English, English without a region, British, German, Japanese and the user's own.
  // The ones without a 409 entry depend on the neutral entry.
  const LCID locales[] = {0, 0x409, 0x9, 0x809, 0x407, 0x411, LOCALE_USER_DEFAULT};
  for (LCID lcid : locales) {
    SCOPED_TRACE("lcid " + Hex(static_cast<HRESULT>(lcid)));
    TComPtr<ITypeLib> library;
    ASSERT_HR(S_OK,
              LoadRegTypeLib(LIBID_TavGPSReceiverAXControl, 3, 12, lcid, library.Receive()));
    TLIBATTR* attr = nullptr;
    ASSERT_HR(S_OK, library->GetLibAttr(&attr));
    // The attribute comes from the library in the file, so it stays 0x409 even when the lookup
    // asked for German.
    EXPECT_EQ(attr->lcid, 0x409u);
    EXPECT_EQ(attr->syskind, sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32);
    library->ReleaseTLibAttr(attr);
    TBstr found;
    EXPECT_HR(S_OK, QueryPathOfRegTypeLib(LIBID_TavGPSReceiverAXControl, 3, 12, lcid,
                                          found.Receive()));
    EXPECT_EQ(std::wstring(found.Get() ? found.Get() : L""), path);
  }

  ASSERT_HR(S_OK, unregister_());
  EXPECT_EQ(Listed(OurKeys()), "");
  for (LCID lcid : locales) {
    TComPtr<ITypeLib> library;
    EXPECT_HR(TYPE_E_LIBNOTREGISTERED,
              LoadRegTypeLib(LIBID_TavGPSReceiverAXControl, 3, 12, lcid, library.Receive()))
        << "lcid " << Hex(static_cast<HRESULT>(lcid));
  }
}

}  // namespace
