// The error trap of the automation boundary on its own: which status each kind of error gives,
// the error information it leaves, and a missing result location after the work has run.
#include "activex/com/ErrorTrap.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <system_error>

#include "activex/support/AutomationHarness.h"
#include "activex/support/HResultAssertions.h"
#include "base/ReceiverError.h"

namespace {

// The source name that the rows below expect in the error information of a failed call.
const wchar_t* const kProgId = L"TavGPSReceiverAXControl.TavGPSReceiverAX";

struct TRow {
  const char* What;
  HRESULT (*Body)();
  HRESULT Want;
  const wchar_t* Description;  // null: whatever the system says
};

// Throws the component's own exception type; its text must come back word for word as the
// description.
HRESULT ComponentError() {
  throw tavgps::EReceiverError("Invalid data-width and stop-bits combination.");
}
HRESULT SystemErrorWithItsOwnStatus() {
  // E_ACCESSDENIED is 0x80070005, negative as an int, so the code is already a failure status and
  // the row wants it back unchanged.
  throw std::system_error(static_cast<int>(E_ACCESSDENIED), std::system_category(), "denied");
}
HRESULT SystemErrorWithoutNegativeStatus() {
  // ERROR_FILE_NOT_FOUND is 2. Returned as it stands it would count as success, since SUCCEEDED
  // accepts values from 0 up, so the row wants E_UNEXPECTED.
  throw std::system_error(ERROR_FILE_NOT_FOUND, std::system_category(), "not found");
}
HRESULT OutOfMemory() { throw std::bad_alloc(); }
HRESULT NotAnException() { throw 42; }
HRESULT Success() { return S_OK; }

TEST(ErrorTrapTest, StatusAndErrorInformationByKindOfError) {
  TComApartment apartment;
  const TRow rows[] = {
      {"component error", ComponentError, E_UNEXPECTED,
       L"Invalid data-width and stop-bits combination."},
      {"system error with a negative status", SystemErrorWithItsOwnStatus, E_ACCESSDENIED, nullptr},
      {"system error with a positive code", SystemErrorWithoutNegativeStatus, E_UNEXPECTED,
       nullptr},
      {"out of memory", OutOfMemory, E_OUTOFMEMORY, nullptr},
      {"something that is no exception", NotAnException, E_UNEXPECTED, nullptr},
  };
  for (const TRow& r : rows) {
    // Clears the thread's error object first, so that what is found after the call was left by
    // this row and not by the one before.
    SetErrorInfo(0, nullptr);
    const HRESULT hr = Guarded(r.Body);
    EXPECT_HR(r.Want, hr) << r.What << ": " << Hex(hr);
    const TErrorInfoSeen e = TakeErrorInfo();
    ASSERT_TRUE(e.Present) << r.What;
    EXPECT_EQ(e.Source, kProgId) << r.What;
    EXPECT_TRUE(IsEqualGUID(e.Guid, IID_ITavGPSReceiverAX)) << r.What;
    if (r.Description)
      EXPECT_EQ(e.Description, r.Description) << r.What;
    else
      EXPECT_FALSE(e.Description.empty()) << r.What;
  }
  // The last row left error information behind; without this the check after Success could see it.
  SetErrorInfo(0, nullptr);
  EXPECT_HR(S_OK, Guarded(Success));
  EXPECT_FALSE(TakeErrorInfo().Present) << "success leaves no error information";
}

TEST(ErrorTrapTest, MissingResultLocationFailsAfterTheWork) {
  TComApartment apartment;
  // Counts the runs of the lambdas: the first makes it 1 and stores 1 * 5 = 5, the second makes it
  // 2 although there is nowhere to store.
  int ran = 0;
  LONG result = 7;
  EXPECT_HR(S_OK, Guarded([&] { return StoreResult(&result, ++ran * 5); }));
  EXPECT_EQ(result, 5);
  SetErrorInfo(0, nullptr);
  const HRESULT hr = Guarded([&] { return StoreResult(static_cast<LONG*>(nullptr), ++ran); });
  EXPECT_HR(E_UNEXPECTED, hr);
  EXPECT_EQ(ran, 2) << "the work runs before the location is judged";
  EXPECT_TRUE(TakeErrorInfo().Present);
}

}  // namespace
