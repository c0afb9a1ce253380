// PLACEHOLDER until the About box lands.
#include "activex/About1.h"
HRESULT ShowAboutBox(HWND) { return E_NOTIMPL; }
