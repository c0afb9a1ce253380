#pragma once
// The error trap of the automation boundary: whatever an entry raises becomes a failed status and
// the calling thread's error information (the interface's GUID, the control's ProgID as source,
// the message as description). Nothing raised ever crosses a COM call.
#include <windows.h>

#include <string_view>

// Sets the thread's error information for a failure of ITavGPSReceiverAX (or of the interface
// given) and returns status.
HRESULT ReportFailure(HRESULT status, std::wstring_view description);
HRESULT ReportFailure(HRESULT status, std::wstring_view description, REFGUID iface);

// Reports a failure that carries a system status of its own, described by the system's text.
HRESULT ReportSystemFailure(HRESULT status);

// Turns the exception in flight into its status (E_UNEXPECTED, or the negative status of a
// system error) and reports it. Call only from inside a catch block.
HRESULT ReportCurrentException() noexcept;

// Runs body (returning HRESULT) inside the trap.
template <class Body>
HRESULT Guarded(Body&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return ReportCurrentException();
  }
}

// Stores a result through its location; a missing location fails the entry.
template <class T, class V>
HRESULT StoreResult(T* location, V&& value) {
  if (!location) return ReportFailure(E_UNEXPECTED, L"The result location is missing.");
  *location = static_cast<T>(value);
  return S_OK;
}
