#pragma once
// The description the control left in the thread's error information after a failed call.
#include <windows.h>

#include <string>

// Empty when there is none.
std::wstring ErrorInfoText();
// The description with the status, or the status alone: "Cannot connect to COM30. (0x8000FFFF)".
std::wstring FailureText(HRESULT hr);
