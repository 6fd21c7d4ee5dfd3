// The Windows launcher: Win32 and the WebBrowser control under the toolkit
// layer. No argument is read.
#include "platform/win32/windows_api.h"

#include "app/launcher.h"
#include "platform/win32/win32_backend.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  quorvel::tk::win32::Win32Backend backend;
  quorvel::tk::SetCurrentBackend(&backend);
  const int code = quorvel::RunLauncher();
  quorvel::tk::SetCurrentBackend(nullptr);
  return code;
}
