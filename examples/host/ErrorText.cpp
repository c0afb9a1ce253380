/*
 * Turns a failed COM call into text; GetErrorInfo hands over the thread's error object and clears
 * it, so a second read for the same failure finds nothing.
 */
#include "host/ErrorText.h"

#include <oleauto.h>

#include "host/Owners.h"

#include "host/UnitText.h"

std::wstring ErrorInfoText() {
  TComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, info.Receive()) != S_OK || !info) return {};
  TBstr description;
  info->GetDescription(description.Receive());
  return description.Get() ? description.Get() : L"";
}

std::wstring FailureText(HRESULT hr) {
  const std::wstring text = ErrorInfoText();
  const std::wstring code = Format(L"0x%08lX", static_cast<unsigned long>(hr));
  return text.empty() ? code : text + L" (" + code + L")";
}
