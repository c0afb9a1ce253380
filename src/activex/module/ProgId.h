#pragma once
// The control's ProgID: registered, and the source of the error information it raises.
inline constexpr const wchar_t* kProgID = L"TavGPSReceiverAXControl.TavGPSReceiverAX";
