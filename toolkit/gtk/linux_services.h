#pragma once
// The desktop services of the Linux launcher, each behind the layer's own
// interface: the tray icon, the shell (browser, desktop, shortcuts), the
// browser's URL cache and the desktop's item list.
#include <memory>

#include <webkit2/webkit2.h>

#include "shell/desktop_icon_locator.h"
#include "shell/shell_services.h"
#include "shell/url_cache.h"
#include "toolkit/tray_icon.h"

namespace quorvel::tk::gtk {

std::unique_ptr<tk::TrayIconPeer> MakeTrayIconPeer(tk::TrayIcon& icon);
std::unique_ptr<shell::ShellServices> MakeShellServices();
// The URL cache over the launcher's website data.
std::unique_ptr<shell::UrlCache> MakeUrlCache(WebKitWebsiteDataManager* data);
// The desktop's item list, or nullptr when it cannot be read.
std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList();

}  // namespace quorvel::tk::gtk
