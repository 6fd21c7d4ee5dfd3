#pragma once
// The Linux implementations of the tray icon, the balloons and the shell
// services, for the GTK backend to hand out.
#include <chrono>
#include <memory>

#include <webkit2/webkit2.h>

#include "shell/desktop_icon_locator.h"
#include "shell/shell_services.h"
#include "shell/url_cache.h"
#include "toolkit/hot_key.h"
#include "toolkit/tray_icon.h"

namespace quorvel::tk::gtk {

std::unique_ptr<tk::TrayIconPeer> MakeTrayIconPeer(tk::TrayIcon& icon);
std::unique_ptr<tk::HotKeyPeer> MakeHotKeyPeer(tk::HotKey& key);
std::unique_ptr<shell::ShellServices> MakeShellServices();
// The URL cache over `manager`'s website data; each call to WebKit is waited
// for as long as `bound`.
std::unique_ptr<shell::UrlCache> MakeUrlCache(WebKitWebsiteDataManager* manager,
                                              std::chrono::milliseconds bound = std::chrono::seconds(5));
std::unique_ptr<shell::DesktopItemList> OpenDesktopItemList();

}  // namespace quorvel::tk::gtk
