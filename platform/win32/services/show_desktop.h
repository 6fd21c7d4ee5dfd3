#pragma once
// Minimising every window so that the desktop shows, through the shell's
// automation object.
#include "platform/win32/windows_api.h"

namespace quorvel::tk::win32 {

// IShellDispatch4::ToggleDesktop inside a COM scope of its own. Returns the
// first failure of CoInitialize, CoCreateInstance or ToggleDesktop, or the
// call's success.
HRESULT ToggleDesktop();

}  // namespace quorvel::tk::win32
