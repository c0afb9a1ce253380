#pragma once
// Translation between the link's TDCB and the Win32 DCB with its bit-fields (Windows only).
#include <windows.h>

#include "serial/SerialDevice.h"

namespace tavgps {

DCB ToWin32Dcb(const TDCB& dcb);
TDCB FromWin32Dcb(const DCB& dcb);

}  // namespace tavgps
