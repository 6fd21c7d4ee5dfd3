#include "platform/gtk/services/tray_host.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>

namespace quorvel::tk::gtk {
namespace {

bool XEmbedTrayRunning() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
  return XGetSelectionOwner(x, XInternAtom(x, selection.c_str(), False)) != None;
}

bool StatusNotifierWatcherRunning() {
  g_autoptr(GDBusConnection) bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return false;
  // Answered by the bus daemon itself, so a short bound is plenty.
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
                                  G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
  if (reply == nullptr) return false;
  gboolean owned = FALSE;
  g_variant_get(reply, "(b)", &owned);
  return owned != FALSE;
}

}  // namespace

TrayHost DetectTrayHost() {
  // An XEmbed tray is preferred where there is one: its icon is activated by
  // a single click, as the player expects to restore the game.
  if (XEmbedTrayRunning()) return TrayHost::XEmbed;
  if (StatusNotifierWatcherRunning()) return TrayHost::StatusNotifier;
  return TrayHost::Missing;
}

}  // namespace quorvel::tk::gtk
