#include "wine_detection.h"

#include "platform/win32/windows_api.h"

namespace quorvel::tk::win32::testing {

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace quorvel::tk::win32::testing
