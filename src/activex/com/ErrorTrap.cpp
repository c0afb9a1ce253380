/*
 * Turns failed statuses and C++ exceptions into the calling thread's COM error object and hands
 * back the status to return. ReportSystemFailure and ReportCurrentException each settle on a
 * status and a text and go through the two-argument ReportFailure, which adds the control's
 * interface ID and calls the three-argument one. Only that last one touches the thread's error
 * information, and it returns the status even when no error object can be made.
 */
#include "activex/com/ErrorTrap.h"

#include <oleauto.h>

#include <new>
#include <string>
#include <system_error>

#include "activex/com/Bstr.h"
#include "activex/com/ComPtr.h"
#include "activex/module/ProgId.h"
#include "base/Win32Handles.h"
#include "activex/TavGPSReceiverAXControl_TLB.h"
#include "base/ReceiverError.h"

HRESULT ReportFailure(HRESULT status, std::wstring_view description) {
  return ReportFailure(status, description, IID_ITavGPSReceiverAX);
}

HRESULT ReportFailure(HRESULT status, std::wstring_view description, REFGUID iface) {
  TComPtr<ICreateErrorInfo> create;
  if (SUCCEEDED(CreateErrorInfo(create.Receive()))) {
    // A string_view need not end in a zero, which SetDescription relies on, so the text is copied
    // first.
    const std::wstring text(description);
    create->SetGUID(iface);
    create->SetSource(const_cast<LPOLESTR>(kProgID));
    create->SetDescription(const_cast<LPOLESTR>(text.c_str()));
    create->SetHelpContext(0);
    create->SetHelpFile(nullptr);
    TComPtr<IErrorInfo> info;
    if (SUCCEEDED(create->QueryInterface(IID_IErrorInfo, info.ReceiveVoid())))
      SetErrorInfo(0, info.Get());
  }
  return status;
}

namespace {

std::wstring SystemMessage(HRESULT status) {
  wchar_t* buffer = nullptr;
  const DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(status), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // Takes the buffer before the string is built, so a throwing allocation does not leak it.
  const tavgps::TUniqueLocalMemory owner(buffer);
  std::wstring text = n ? std::wstring(buffer, n) : std::wstring();
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) text.pop_back();
  return text;
}

}  // namespace

HRESULT ReportSystemFailure(HRESULT status) { return ReportFailure(status, SystemMessage(status)); }

HRESULT ReportCurrentException() noexcept {
  try {
    try {
      // Rethrows the exception in flight to sort it by type; handlers for classes derived from
      // std::exception must stay above its own.
      throw;
    } catch (const tavgps::EReceiverError& e) {
      return ReportFailure(E_UNEXPECTED, AnsiToWide(e.what()));
    } catch (const std::bad_alloc&) {
      return ReportFailure(E_OUTOFMEMORY, SystemMessage(E_OUTOFMEMORY));
    } catch (const std::system_error& e) {
      // A system error that carries a negative status of its own passes it on.
      const HRESULT own = static_cast<HRESULT>(e.code().value());
      // A code of 5 is positive and becomes E_UNEXPECTED; 0x80070005 is negative as an HRESULT and
      // is kept.
      return ReportFailure(own < 0 ? own : E_UNEXPECTED, AnsiToWide(e.what()));
    } catch (const std::exception& e) {
      return ReportFailure(E_UNEXPECTED, AnsiToWide(e.what()));
    } catch (...) {
      return ReportFailure(E_UNEXPECTED, L"Unexpected error.");
    }
  } catch (...) {
    // An unknown exception, or one raised while reporting: still never cross the boundary.
  }
  return E_UNEXPECTED;
}
