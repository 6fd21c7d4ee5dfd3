#pragma once
// Which kind of notification area the desktop offers, asked when an icon is
// about to be shown.

namespace quorvel::tk::gtk {

enum class TrayHost {
  XEmbed,          // a system tray that embeds icon windows
  StatusNotifier,  // only a StatusNotifierItem watcher on the session bus
  Missing,         // neither yet: an XEmbed icon waits for a tray to appear
};

TrayHost DetectTrayHost();

}  // namespace quorvel::tk::gtk
