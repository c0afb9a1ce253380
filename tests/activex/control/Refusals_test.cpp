// What the control tells a C++ client when it refuses: a settings stream that cannot be loaded
// (with error information saying what is wrong with it), a late-bound call with an argument of
// the wrong type or name (with the argument's position), a receive buffer beyond its bound.
#include <gtest/gtest.h>

#include <ocidl.h>

#include <string>
#include <vector>

#include "activex/com/Bstr.h"
#include "activex/support/AutomationHarness.h"
#include "activex/support/ControlTest.h"
#include "activex/support/HResultAssertions.h"

namespace {

// Each test makes the control refuse something through second_ and checks the HRESULT together
// with what the client can learn beside it: the thread's error information or the argument index.
// The error object belongs to the thread and outlives the call that set it, so it is cleared
// before a refusal whose description is then read. Two tests also read a property back, because a
// refused put must leave the old value in force.
class RefusalsTest : public TControlTest {
 protected:
  // A name the control doesn't know is recorded as a failure but doesn't stop the test.
  DISPID IdOf(const wchar_t* name) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    EXPECT_HR(S_OK, second_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id));
    return id;
  }
};

// Saves into a memory stream, takes the length from Stat and reads the bytes back from the start.
std::vector<std::uint8_t> SavedSettings(ITavGPSReceiverAX2& control) {
  TComPtr<IPersistStreamInit> persist;
  EXPECT_HR(S_OK, control.QueryInterface(IID_IPersistStreamInit, persist.ReceiveVoid()));
  TComPtr<IStream> stream;
  // TRUE lets the stream free its memory block on the last release.
  EXPECT_HR(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive()));
  EXPECT_HR(S_OK, persist->Save(stream.Get(), FALSE));
  STATSTG stat{};
  stream->Stat(&stat, STATFLAG_NONAME);
  std::vector<std::uint8_t> bytes(static_cast<size_t>(stat.cbSize.QuadPart));
  // Save leaves the seek pointer behind the last byte, so a read without this rewind would return
  // nothing.
  LARGE_INTEGER zero{};
  stream->Seek(zero, STREAM_SEEK_SET, nullptr);
  ULONG read = 0;
  stream->Read(bytes.data(), static_cast<ULONG>(bytes.size()), &read);
  return bytes;
}

TEST_F(RefusalsTest, LoadOfADamagedStreamSaysWhatIsWrong) {
  const std::vector<std::uint8_t> good = SavedSettings(*second_.Get());
  // The cuts below need this length: one drops the last 3 bytes, another keeps the first 5.
  ASSERT_GT(good.size(), 16u);
  struct TRow {
    const char* Name;
    std::vector<std::uint8_t> Bytes;
    const wchar_t* Says;  // a part of the description
  };
  // One bit changes and the length stays the same, so the refusal must name the checksum rather
  // than a short stream.
  std::vector<std::uint8_t> flipped = good;
  flipped[good.size() / 2] ^= 0x40;
  // Damage to the very first byte must be told apart from damage further in: the data isn't taken
  // for settings at all.
  std::vector<std::uint8_t> foreign = good;
  foreign[0] ^= 0xFF;
  const std::vector<TRow> rows = {
      {"a changed byte", flipped, L"checksum"},
      {"cut inside the body", {good.begin(), good.end() - 3}, L"cut short"},
      {"cut inside the header", {good.begin(), good.begin() + 5}, L"cut short"},
      {"not settings", foreign, L"no saved settings"},
      {"empty", {}, L"cut short"},
  };
  // One object takes all the rows, so a failed Load must leave it able to judge the next stream.
  TComPtr<IPersistStreamInit> persist;
  ASSERT_HR(S_OK, second_->QueryInterface(IID_IPersistStreamInit, persist.ReceiveVoid()));
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    TComPtr<IStream> stream;
    ASSERT_HR(S_OK, CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive()));
    ULONG written = 0;
    // The empty row skips the write, and its stream stays at length zero.
    if (!row.Bytes.empty())
      stream->Write(row.Bytes.data(), static_cast<ULONG>(row.Bytes.size()), &written);
    LARGE_INTEGER zero{};
    // Without the rewind Load would start at the end, and every row would look cut short.
    stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    SetErrorInfo(0, nullptr);
    EXPECT_HR(E_FAIL, persist->Load(stream.Get()));
    const TErrorInfoSeen info = TakeErrorInfo();
    ASSERT_TRUE(info.Present) << "no error information";
    EXPECT_NE(info.Description.find(row.Says), std::wstring::npos)
        << BstrToAnsi(TBstr::FromWide(info.Description).Get());
    EXPECT_EQ(info.Source, L"TavGPSReceiverAXControl.TavGPSReceiverAX");
    EXPECT_TRUE(IsEqualGUID(info.Guid, IID_IPersistStreamInit));
  }
}

// rgvarg holds the arguments last first: puArgErr counts in that order.
TEST_F(RefusalsTest, AWrongArgumentIsNamedByItsPosition) {
  TBstr text = TBstr::FromWide(L"not a number");
  struct TRow {
    const char* Name;
    DISPID Id;
    WORD Flags;
    std::vector<VARIANT> Args;    // as rgvarg holds them
    std::vector<DISPID> Named;
    HRESULT Expected;
    UINT ArgError;
  };
  const auto r8 = R8Variant;
  const auto i4 = I4Variant;
  VARIANT bstr = BstrVariant(text.Get());
  const DISPID dms = IdOf(L"DMSToDecimalDegrees");
  const DISPID delay = IdOf(L"Delay");
  const DISPID put = DISPID_PROPERTYPUT;
  // With four positional arguments, parameter p (from 0) sits at rgvarg[3 - p]: Second is 2,
  // giving 1, and Degree is 0, giving 3. In the named rows the ids run 0 to 3 along rgvarg, so
  // Second, id 2, is at index 2.
  const std::vector<TRow> rows = {
      {"the value of a put", delay, DISPATCH_PROPERTYPUT, {bstr}, {put}, DISP_E_TYPEMISMATCH, 0},
      // DMSToDecimalDegrees(Degree, Minute, Second, Direction): Second is rgvarg[1].
      {"the third of four", dms, DISPATCH_METHOD, {i4(0), bstr, i4(7), i4(48)}, {},
       DISP_E_TYPEMISMATCH, 1},
      {"the first of four", dms, DISPATCH_METHOD, {i4(0), r8(2.5), i4(7), bstr}, {},
       DISP_E_TYPEMISMATCH, 3},
      // Named arguments come first in rgvarg; the second names no parameter of the four.
      {"a name that is no parameter", dms, DISPATCH_METHOD, {i4(48), i4(7), r8(2.5), i4(0)},
       {0, 9, 2, 3}, DISP_E_PARAMNOTFOUND, 1},
      {"a named argument of the wrong type", dms, DISPATCH_METHOD,
       {i4(48), i4(7), bstr, i4(0)}, {0, 1, 2, 3}, DISP_E_TYPEMISMATCH, 2},
  };
  for (const TRow& row : rows) {
    SCOPED_TRACE(row.Name);
    // DISPPARAMS takes pointers to non-const data, and the rows are const.
    std::vector<VARIANT> args = row.Args;
    std::vector<DISPID> named = row.Named;
    DISPPARAMS params{args.data(), named.empty() ? nullptr : named.data(),
                      static_cast<UINT>(args.size()), static_cast<UINT>(named.size())};
    VARIANT result;
    VariantInit(&result);
    EXCEPINFO exception{};
    // No row expects this value, so an Invoke that leaves the index unset fails even where 0 is
    // expected.
    UINT argError = 0xDEAD;
    EXPECT_HR(row.Expected, second_->Invoke(row.Id, IID_NULL, LOCALE_USER_DEFAULT, row.Flags,
                                             &params, &result, &exception, &argError));
    EXPECT_EQ(argError, row.ArgError);
    VariantClear(&result);
  }
  // The refused put in the first row must not have changed Delay.
  LONG kept = 0;
  EXPECT_HR(S_OK, second_->get_Delay(&kept));
  EXPECT_EQ(kept, 1000);
}

// A name or route that would end the sentence early or start another one is refused.
TEST_F(RefusalsTest, AnUploadThatWouldBreakItsSentenceIsRefused) {
  SetErrorInfo(0, nullptr);
  EXPECT_HR(E_UNEXPECTED,
            second_->UploadWaypoint(TBstr::FromWide(L"X\r\n$GPGGA,1").Get(), 48.1, 11.5));
  EXPECT_EQ(TakeErrorInfo().Description,
            L"A waypoint name cannot hold a line end, NUL, \"$\", \"!\", \"*\" or \",\".");
  EXPECT_HR(E_UNEXPECTED, second_->UploadRoute(TBstr::FromWide(L"A,B*00").Get()));
  EXPECT_EQ(TakeErrorInfo().Description,
            L"A route cannot hold a line end, NUL, \"$\", \"!\" or \"*\".");
  // A comma is allowed in a route, though not in a waypoint name. This success on a closed port
  // also shows that the refusals above come from the text, not from the port's state.
  EXPECT_HR(S_OK, second_->UploadRoute(TBstr::FromWide(L"A,B").Get())) << "closed: nothing sent";
}

TEST_F(RefusalsTest, AReceiveBufferBeyond64MiBIsRefusedAndTheSettingStays) {
  // The bound is inclusive: 64 * 1024 * 1024 = 67108864 is accepted, and one byte more is refused.
  ASSERT_HR(S_OK, second_->put_ReceiveBufferBytes(64 * 1024 * 1024));
  for (const LONG refused : {64 * 1024 * 1024 + 1, 0x7FFFFFFF}) {
    SetErrorInfo(0, nullptr);
    EXPECT_HR(E_UNEXPECTED, second_->put_ReceiveBufferBytes(refused));
    const TErrorInfoSeen info = TakeErrorInfo();
    EXPECT_EQ(info.Description, L"ReceiveBufferBytes cannot exceed 67108864 bytes (64 MiB).");
    LONG kept = 0;
    EXPECT_HR(S_OK, second_->get_ReceiveBufferBytes(&kept));
    EXPECT_EQ(kept, 64 * 1024 * 1024);
  }
}

}  // namespace
