// Exports of the test build of the module only (TavGPSReceiverAXControl_test.ocx); the shipped
// module has the four server entry points and nothing else. Plain C calling convention, so that
// the name is exported as it stands without an entry in the module's .def file.
#include <windows.h>

#include "activex/module/ServerModule.h"

// The number of the module's COM objects alive now, for the tests' leak checks.
extern "C" __declspec(dllexport) LONG TavGPSLiveObjectCount() { return Module().Objects(); }
