#pragma once
// TEMPORARY: minimal shell services until the Windows shell services
// library lands (it declares these same functions); delete this file and
// temporary_services.cpp then.
#include <memory>

#include "shell/desktop_icon_locator.h"
#include "shell/shell_services.h"
#include "shell/url_cache.h"

namespace quorvel::tk::win32 {

std::unique_ptr<shell::ShellServices> MakeShellServices();
std::unique_ptr<shell::UrlCache> MakeUrlCache();
std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList();

}  // namespace quorvel::tk::win32
