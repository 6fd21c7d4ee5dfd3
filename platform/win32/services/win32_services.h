#pragma once
// The Windows shell services, for the Win32 backend to hand out.
//
// Implemented: the module's path; special folders without creating them, the
// desktop directory also checked through the shell's item lists; shell links
// through IShellLinkW and IPersistFile; ShellExecuteW for web pages;
// IShellDispatch4::ToggleDesktop; the desktop's list view in the shell's
// process, read through memory blocks reserved there; the WinINet URL cache.
// Missing under Wine: ToggleDesktop (E_NOTIMPL, reported as a failure) and
// the desktop list view (no desktop item list is opened).
//
// No <windows.h> here: the backend includes this beside the toolkit layer,
// whose message names the system's macros would replace.
#include <memory>

#include "shell/desktop_icon_locator.h"
#include "shell/shell_services.h"
#include "shell/url_cache.h"

namespace quorvel::tk::win32 {

std::unique_ptr<shell::ShellServices> MakeShellServices();
std::unique_ptr<shell::UrlCache> MakeUrlCache();
// nullptr when there is no desktop list view or its process cannot be read.
std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList();

}  // namespace quorvel::tk::win32
